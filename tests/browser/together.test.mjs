// Two children in two browsers on one web host, playing online through a real fernwild-roomd: they
// meet in one room, each sees the other's animal move and kick, and a touch on the joystick shows on the
// screen soon after (the time is printed, never asserted: test machines are slow and shared).

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { startHost, startRoomServer, launchBrowser, Player, onboard } from './harness.mjs';

const program = process.env.FERNWILD_WEB;
const roomd = process.env.FERNWILD_ROOMD;
const shots = process.env.FERNWILD_SHOTS || path.join(process.cwd(), 'screenshots');
fs.mkdirSync(shots, { recursive: true });

let rooms, host, browsers = [];
const players = [];
const skip = roomd ? false : 'this build has no fernwild-roomd';
before(async () => {
  if (skip) return;
  rooms = await startRoomServer(roomd);
  host = await startHost(program, { args: ['--server', rooms.address] });
});
after(async () => {
  for (const b of browsers) await b.close();
  await host?.stop();
  await rooms?.stop();
});

function me(screen) { return Object.values(screen.world?.things || {}).find((t) => t.k === 'me'); }
function stickCentre(screen) {
  const stick = Object.values(screen.widgets).find((w) => w.joystick);
  assert.ok(stick, 'the world shows the joystick');
  return { x: stick.r[0] + stick.r[2] / 2, y: stick.r[1] + stick.r[3] / 2 };
}

// Where `watcher` sees the other player's animal (there is one other in the room).
async function otherSeenBy(watcher) {
  const handle = await watcher.until(() => {
    const others = Object.values(window.fernwild.screen.world?.things || {}).filter((t) => t.k === 'player');
    return others.length === 1 ? others[0] : null;
  });
  return handle.jsonValue();
}

test('two browsers meet in one room on a real room server and each sees the other move and kick', { skip }, async () => {
  for (let i = 0; i < 2; ++i) {
    browsers.push(await launchBrowser());
    players.push(await Player.open(browsers[i].context, host.address));
  }
  const [a, b] = players;
  assert.notEqual(await a.token(), await b.token(), 'two browsers are two players');
  // One after the other, as two friends would: the first makes the room, the second finds it.
  const names = [await onboard(a), await onboard(b)];

  for (const [mover, watcher, moverName] of [[a, b, names[0]], [b, a, names[1]]]) {
    const seen = await otherSeenBy(watcher);
    assert.ok(seen.breed, 'the other player is drawn as an animal of its breed');
    // The other player's name tag follows its animal.
    await watcher.until((name) => Object.values(window.fernwild.screen.widgets)
      .some((w) => w.follow && w.text && w.text.includes(name)), moverName);
    // The finger comes off as soon as the mover's own screen shows the animal on its way: held until
    // the friend's screen shows it, a busy machine would walk it far across the island, into the
    // places (the mission giver, the mission's items) that change the game under the test.
    const from = me(await mover.screen());
    await mover.drag(stickCentre(await mover.screen()), 110, 0, () => mover.until(([x0, z0]) => {
      const m = Object.values(window.fernwild.screen.world.things).find((t) => t.k === 'me');
      return m && Math.hypot(m.x - x0, m.z - z0) > 3;
    }, [from.x, from.z]));
    await watcher.until(([x0, z0]) => {
      const other = Object.values(window.fernwild.screen.world.things).find((t) => t.k === 'player');
      return other && Math.hypot(other.x - x0, other.z - z0) > 2;
    }, [seen.x, seen.z]);
  }

  // A kick shows on both screens: on the kicker's own, and on the friend's through the room.
  await a.until(() => Object.values(window.fernwild.screen.world.things).find((t) => t.k === 'me')?.pose === 'stand');
  await a.page.keyboard.press('k');
  await a.until(() => Object.values(window.fernwild.screen.world.things).find((t) => t.k === 'me')?.pose === 'kick');
  await b.until(() => Object.values(window.fernwild.screen.world.things).find((t) => t.k === 'player')?.pose === 'kick');
  await a.page.screenshot({ path: path.join(shots, 'together.png') });
  assert.deepEqual([...a.errors, ...b.errors], []);
});

test('a touch on the joystick shows on the next frames: the time to the first frame drawn with it', { skip }, async () => {
  const [a] = players;
  assert.ok(a, 'the players met');
  // The page's own clock times both ends: the touch, at the time the browser took it (the finger's
  // first slide on the stick: pressed at the stick's centre it moves nothing), and the first frames
  // drawn after it in which the joystick's knob has followed the finger, and in which the animal has
  // moved or turned. The page draws only what changes, so the probe starts from the screen as it
  // stands.
  await a.page.evaluate(() => {
    const m = Object.values(window.fernwild.screen.world?.things || {}).find((t) => t.k === 'me');
    const stick = Object.values(window.fernwild.screen.widgets || {}).find((w) => w.joystick);
    const probe = window.__probe = {
      armed: null, lastMove: performance.now(), last: m ? `${m.x},${m.z},${m.h}` : null,
      knob: stick ? stick.r.join(',') : null, samples: [], firstFrames: [], knobFrames: [],
    };
    const canvas = document.getElementById('screen');
    canvas.addEventListener('pointermove', (event) => {
      if (event.buttons && probe.armed && probe.armed.touchedAt === null) probe.armed.touchedAt = event.timeStamp;
    }, { capture: true });
    window.fernwild.onDraw = (now) => {
      const m = Object.values(window.fernwild.screen.world?.things || {}).find((t) => t.k === 'me');
      if (!m) return;
      const pose = `${m.x},${m.z},${m.h}`;
      if (pose !== probe.last) probe.lastMove = now;
      probe.last = pose;
      const stick = Object.values(window.fernwild.screen.widgets || {}).find((w) => w.joystick);
      probe.knob = stick ? stick.r.join(',') : null;
      const armed = probe.armed;
      if (armed && armed.touchedAt !== null && armed.firstFrame === undefined) armed.firstFrame = now - armed.touchedAt;
      if (armed && armed.touchedAt !== null && armed.knobFrame === undefined && probe.knob !== armed.knob) {
        armed.knobFrame = now - armed.touchedAt;
      }
      if (armed && armed.touchedAt !== null && pose !== armed.pose) {
        probe.samples.push(now - armed.touchedAt);
        probe.firstFrames.push(armed.firstFrame);
        probe.knobFrames.push(armed.knobFrame ?? now - armed.touchedAt);
        probe.armed = null;
      }
    };
  });
  const centre = stickCentre(await a.screen());
  const start = await a.pagePoint(centre.x, centre.y);
  // Each a quarter turn from the last, and the first from the way the walks before left the animal
  // facing (east): a touch the way the animal already faces only shows once it has walked a tenth
  // of a metre, the page's resolution.
  const directions = [[0, 90], [-90, 0], [0, -90], [90, 0]];
  const samples = 32;
  for (let i = 0; i < samples; ++i) {
    // Standing still first (nothing has moved on the screen for a while, and the animal stands: the
    // kick before this test holds it for a moment whatever the stick says), so that what moves next
    // is the touch's doing.
    await a.until(() => window.__probe.last !== null && performance.now() - window.__probe.lastMove > 400 &&
                        Object.values(window.fernwild.screen.world.things).find((t) => t.k === 'me')?.pose === 'stand');
    await a.page.evaluate(() => { window.__probe.armed = { touchedAt: null, pose: window.__probe.last, knob: window.__probe.knob }; });
    const [dx, dy] = directions[i % directions.length];
    const end = await a.pagePoint(centre.x + dx, centre.y + dy);
    await a.page.mouse.move(start.x, start.y);
    await a.page.mouse.down();
    await a.page.mouse.move(end.x, end.y);
    await a.until((n) => window.__probe.samples.length === n, i + 1);
    await a.page.mouse.up();
  }
  const { samples: moved, firstFrames, knobFrames } = await a.page.evaluate(() => window.__probe);
  assert.equal(moved.length, samples);
  const summary = (list) => {
    const times = [...list].sort((x, y) => x - y);
    const at = (q) => times[Math.min(times.length - 1, Math.ceil(q * times.length) - 1)].toFixed(1);
    return `p50 ${at(0.5)} ms, p95 ${at(0.95)} ms, max ${at(1)} ms`;
  };
  // The knob follows the finger in the frame the host runs when the touch comes; the animal turns in
  // the game's next fixed step, for which the host runs a frame as soon as it is due. (Right after a
  // press the browser holds what comes in until it has drawn its next frame, so a slide this close
  // to the press shows a display frame later than one a moment after it.)
  console.log(`on loopback over ${samples} touches (target p95 50 ms), touch to the first frame drawn with ` +
              `the knob under the finger: ${summary(knobFrames)}; with the animal moved: ${summary(moved)}; ` +
              `to the first frame drawn after the touch: ${summary(firstFrames)}`);
  await a.page.evaluate(() => { window.fernwild.onDraw = null; });
});

// Holds a finger on the joystick and steers it, leg by leg, the way the goal pointer shows, until
// `done` says so of the screen. Each leg waits for the animal to have gone a few metres or for the
// goal to change, bounded by the harness's wait: a walk that gets stuck fails instead of hanging.
async function followTheGoal(player, done) {
  const centre = stickCentre(await player.screen());
  const start = await player.pagePoint(centre.x, centre.y);
  await player.page.mouse.move(start.x, start.y);
  await player.page.mouse.down();
  try {
    for (;;) {
      const screen = await player.screen();
      if (done(screen)) return screen;
      const at = me(screen);
      assert.ok(!screen.dialog, `a dialog stopped the walk: ${texts(screen, (w) => w.dlg)}`);
      assert.ok(at && screen.goal, 'the world shows the animal and the goal');
      const dx = screen.goal.x - at.x, dz = screen.goal.z - at.z, d = Math.hypot(dx, dz) || 1;
      const end = await player.pagePoint(centre.x + (dx / d) * 120, centre.y + (dz / d) * 120);
      await player.page.mouse.move(end.x, end.y, { steps: 2 });
      await player.until(([x0, z0, count]) => {
        const s = window.fernwild.screen;
        const m = Object.values(s.world?.things || {}).find((t) => t.k === 'me');
        return s.dialog || s.goal?.count !== count || (m && Math.hypot(m.x - x0, m.z - z0) > 2);
      }, [at.x, at.z, screen.goal.count]);
    }
  } finally {
    await player.page.mouse.up();
  }
}

function texts(screen, which = () => true) {
  return Object.values(screen.widgets || {}).filter((w) => w.text && which(w)).map((w) => w.text).join(' | ');
}

test('with a friend in the room, a child takes the first mission from the giver and finishes it', { skip }, async () => {
  const [a, b] = players;
  assert.ok(a && b, 'the players met');
  // To the mission giver, who offers the first mission, with the view zoomed out: on the way, the
  // giver and the vet stand at their places (a picture of them for a person to look at).
  const near = (await a.screen()).world.view.half;
  for (let i = 0; i < 2; ++i) await a.tapText('-');
  await a.until((half) => window.fernwild.screen.world.view.half > half, near);
  const giverWithin = (s, metres) => Object.values(s.world.things)
    .some((t) => t.k === 'giver' && Math.hypot(t.x - me(s).x, t.z - me(s).z) < metres);
  await followTheGoal(a, (s) => s.dialog || giverWithin(s, 24));
  await a.page.screenshot({ path: path.join(shots, 'landmarks.png') });
  await followTheGoal(a, (s) => s.dialog);
  await a.shown('Gather Food (2x Ancient Coconut)');
  await a.tapText('Start');
  await a.until(() => !window.fernwild.screen.dialog && window.fernwild.screen.goal?.count === '0/2');
  // The two coconuts, one after the other, by the pointer: the game says the mission is done, and
  // pays for it.
  const counts = new Set();
  const done = await followTheGoal(a, (s) => {
    if (s.goal) counts.add(s.goal.count);
    return /Completed Mission!/.test(texts(s));
  });
  assert.ok(counts.has('1/2'), `the coconuts were counted: ${[...counts]}`);
  await a.until(() => Object.values(window.fernwild.screen.widgets).some((w) => w.text === 'Completed Mission! Earned 20 Coins!'));
  // The friend was in the room all along and sees the child's animal there.
  const seen = await otherSeenBy(b);
  const at = me(done);
  assert.ok(Math.hypot(seen.x - at.x, seen.z - at.z) < 10, 'the friend sees the animal where it finished');

  assert.deepEqual([...a.errors, ...b.errors], []);
});
