// The game in a real headless Chromium against a real fernwild-web host: a new player's first
// minutes, coming back with the same token, and a page without one. Screenshots of the menu, the
// world and a dialog are written to FERNWILD_SHOTS (a folder in the build) for a person to look at.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { startHost, launchBrowser, Player, onboard, hello, WAIT_MS } from './harness.mjs';

const program = process.env.FERNWILD_WEB;
const shots = process.env.FERNWILD_SHOTS || path.join(process.cwd(), 'screenshots');
fs.mkdirSync(shots, { recursive: true });

let host;
before(async () => { host = await startHost(program); });
after(async () => { await host?.stop(); });

function profiles() {
  const folder = path.join(host.home, 'fernwild');
  return fs.existsSync(folder) ? fs.readdirSync(folder).filter((n) => n.startsWith('web-')) : [];
}

function me(screen) { return Object.values(screen.world.things).find((t) => t.k === 'me'); }

let firstToken;

test('a new player goes through onboarding into the world and walks with the joystick to take the first mission', async () => {
  const browser = await launchBrowser();
  try {
    const player = await Player.open(browser.context, host.address);
    firstToken = await player.token();
    assert.match(firstToken, /^[0-9a-f]{64}$/);
    await onboard(player, path.join(shots, 'menu.png'));
    await player.page.screenshot({ path: path.join(shots, 'world.png') });

    // Walking to the mission giver by the goal pointer, the joystick dragged its way: the first
    // mission is offered in a dialog.
    const stick = Object.values((await player.screen()).widgets).find((w) => w.joystick);
    assert.ok(stick, 'the world shows the joystick');
    const centre = { x: stick.r[0] + stick.r[2] / 2, y: stick.r[1] + stick.r[3] / 2 };
    for (let leg = 0; leg < 30; ++leg) {
      // One reading of the screen a leg: the animal may still be on its way when the finger lifts,
      // and the dialog that opens at the giver takes the goal pointer away.
      const screen = await player.screen();
      if (screen.dialog) break;
      assert.ok(screen.goal, 'the world shows the goal');
      const at = me(screen);
      const dx = screen.goal.x - at.x, dz = screen.goal.z - at.z, d = Math.hypot(dx, dz) || 1;
      await player.drag(centre, (dx / d) * 120, (dz / d) * 120, () => player.until(([x0, z0]) => {
        const s = window.fernwild.screen;
        const m = Object.values(s.world.things).find((t) => t.k === 'me');
        return s.dialog || Math.hypot(m.x - x0, m.z - z0) > 3;
      }, [at.x, at.z]));
    }
    await player.until(() => window.fernwild.screen.dialog === true);
    await player.page.screenshot({ path: path.join(shots, 'dialog.png') });
    await player.tapText('Start');
    await player.until(() => window.fernwild.screen.dialog === false);
    assert.deepEqual(player.errors, []);
  } finally {
    await browser.close();
  }
});

test('a page that comes back with its token plays the same player', async () => {
  assert.ok(firstToken, 'the first test made a player');
  const browser = await launchBrowser();
  try {
    // The page as the first browser left it: the token in its local storage.
    await browser.context.addInitScript((t) => {
      if (!localStorage.getItem('fernwild.token')) localStorage.setItem('fernwild.token', t);
    }, firstToken);
    const player = await Player.open(browser.context, host.address);
    assert.equal(await player.token(), firstToken);
    // The same profile: straight back into the world with the mission the player took, and no
    // second profile on the host.
    await player.until(() => {
      const s = window.fernwild.screen;
      return s.world && s.goal && s.goal.count !== '';
    });
    assert.equal(profiles().length, 1);
  } finally {
    await browser.close();
  }
});

// The picture's width and height from a JPEG's frame header, or null when it is no JPEG.
function jpegSize(bytes) {
  if (bytes[0] !== 0xff || bytes[1] !== 0xd8) return null;
  for (let i = 2; i + 9 < bytes.length;) {
    if (bytes[i] !== 0xff) return null;
    const marker = bytes[i + 1], length = (bytes[i + 2] << 8) | bytes[i + 3];
    if (marker >= 0xc0 && marker <= 0xc3) return { height: (bytes[i + 5] << 8) | bytes[i + 6], width: (bytes[i + 7] << 8) | bytes[i + 8] };
    i += 2 + length;
  }
  return null;
}

test('the photo button saves the island to the gallery and offers the child the picture to keep', async () => {
  assert.ok(firstToken, 'the first test made a player');
  const browser = await launchBrowser();
  try {
    await browser.context.addInitScript((t) => {
      if (!localStorage.getItem('fernwild.token')) localStorage.setItem('fernwild.token', t);
    }, firstToken);
    const player = await Player.open(browser.context, host.address);
    await player.until(() => Object.values(window.fernwild.screen.world?.things || {}).some((t) => t.k === 'me'));
    await player.tapText('Photo');
    await player.shown('Screenshot saved');

    // The gallery's copy, where the game's screenshot service keeps it: a picture of the whole screen.
    const album = path.join(host.pictures, 'Fernwild');
    const saved = fs.readdirSync(album);
    assert.equal(saved.length, 1);
    assert.match(saved[0], /^A Fernwild Adventure \d{4}-\d\d-\d\d \d\d\.\d\d\.\d\d\.jpg$/);
    assert.deepEqual(jpegSize(fs.readFileSync(path.join(album, saved[0]))), { width: 1280, height: 720 });

    // The child's own copy: the canvas as the page drew it, offered as a download.
    const offer = player.page.locator('#photo');
    await offer.waitFor({ state: 'visible', timeout: 60000 });
    await player.page.screenshot({ path: path.join(shots, 'photo-offered.png') });
    const [download] = await Promise.all([player.page.waitForEvent('download', { timeout: 60000 }), offer.click()]);
    assert.match(download.suggestedFilename(), /^A Fernwild Adventure .+\.jpg$/);
    const kept = fs.readFileSync(await download.path());
    assert.deepEqual(jpegSize(kept), { width: 1280, height: 720 });
    fs.writeFileSync(path.join(shots, 'photo-kept.jpg'), kept);
    await offer.waitFor({ state: 'hidden', timeout: 60000 });
    assert.deepEqual(player.errors, []);
  } finally {
    await browser.close();
  }
});

test('a page without a token gets a new player', async () => {
  const browser = await launchBrowser();
  try {
    const player = await Player.open(browser.context, host.address);
    const token = await player.token();
    assert.match(token, /^[0-9a-f]{64}$/);
    assert.notEqual(token, firstToken);
    await player.tapText('I am 13 or older');
    await player.shown('Choose a name.');
    assert.equal(profiles().length, 2);
  } finally {
    await browser.close();
  }
});

test('every pose an animal can be in is drawn its own way', async () => {
  const browser = await launchBrowser();
  try {
    const player = await Player.open(browser.context, host.address);
    const poses = ['stand', 'walk', 'trot', 'run', 'fly', 'jump', 'eat', 'kick', 'rear', 'land', 'roar', 'die', 'dead'];
    // Each pose alone on a canvas of its own, the way the page draws another player's animal; and
    // all of them side by side in a picture a person can look at.
    const pictures = await player.page.evaluate(async (names) => {
      const { Painter } = await import('/draw.js');
      const gallery = document.createElement('canvas');
      gallery.width = names.length * 100; gallery.height = 130;
      gallery.id = 'poses';
      const gg = gallery.getContext('2d');
      gg.fillStyle = 'rgb(58,150,64)'; gg.fillRect(0, 0, gallery.width, gallery.height);
      const out = {};
      names.forEach((pose, i) => {
        const c = document.createElement('canvas');
        c.width = 100; c.height = 110;
        const painter = new Painter(c);
        painter.drawAnimal({ k: 'player', breed: 'Trex', h: 30, pose }, 50, 60, 18);
        out[pose] = c.toDataURL();
        gg.drawImage(c, i * 100, 0);
        gg.fillStyle = '#fff'; gg.font = 'bold 16px system-ui'; gg.textAlign = 'center';
        gg.fillText(pose, i * 100 + 50, 124);
      });
      Object.assign(gallery.style, { position: 'fixed', left: '0', top: '0', zIndex: 10 });
      document.body.appendChild(gallery);
      return out;
    }, poses);
    await player.page.locator('#poses').screenshot({ path: path.join(shots, 'poses.png') });
    const alike = [];
    for (let i = 0; i < poses.length; ++i)
      for (let j = i + 1; j < poses.length; ++j)
        if (pictures[poses[i]] === pictures[poses[j]]) alike.push(`${poses[i]} = ${poses[j]}`);
    assert.deepEqual(alike, [], 'no two poses look the same');
    assert.deepEqual(player.errors, []);
  } finally {
    await browser.close();
  }
});

test('on a phone held sideways the game fills the screen, reads, and plays by touch', async () => {
  const phone = { width: 844, height: 390 };
  const browser = await launchBrowser({ ...phone, mobile: true });
  try {
    const player = await Player.open(browser.context, host.address);
    player.touch = true;
    await onboard(player);
    const looks = await player.page.evaluate(() => {
      const c = document.getElementById('screen');
      const box = c.getBoundingClientRect();
      return { width: box.width, height: box.height, pixels: c.width, ratio: window.devicePixelRatio };
    });
    // The whole height of the screen, the game's shape kept, and a canvas as sharp as the screen.
    assert.equal(Math.round(looks.height), phone.height);
    assert.ok(Math.abs(looks.width / looks.height - 1280 / 720) < 0.01);
    assert.equal(looks.pixels, Math.round(looks.width * looks.ratio));

    const screen = await player.screen();
    const stick = Object.values(screen.widgets).find((w) => w.joystick);
    const at = me(screen);
    await player.touchDrag({ x: stick.r[0] + stick.r[2] / 2, y: stick.r[1] + stick.r[3] / 2 }, 100, 0, () => player.until(([x0, z0]) => {
      const m = Object.values(window.fernwild.screen.world.things).find((t) => t.k === 'me');
      return Math.hypot(m.x - x0, m.z - z0) > 2;
    }, [at.x, at.z]));
    await player.page.screenshot({ path: path.join(shots, 'phone-world.png') });
    assert.deepEqual(player.errors, []);
  } finally {
    await browser.close();
  }
});

// A new page, asked again while the host says it is full: resolves with the first it welcomes.
async function welcomedAfterFull(address, token = null) {
  const until = Date.now() + WAIT_MS;
  for (;;) {
    const page = await hello(address, token);
    if (page.welcome) return page;
    assert.equal(page.refused, 'full');
    assert.ok(Date.now() < until, 'the host stayed full');
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

test('a player whose page has gone is saved and let go after the idle time, and its token brings it back', async () => {
  // A host with room for one player, who is let go a second after its page has gone.
  const small = await startHost(program, { args: ['--offline', '--max-devices', '1', '--idle-seconds', '1'] });
  try {
    const browser = await launchBrowser();
    let token, name;
    try {
      const player = await Player.open(browser.context, small.address);
      token = await player.token();
      name = await onboard(player);
    } finally {
      await browser.close();
    }
    // Its device is given back: another player gets the one place, and leaves it in turn.
    const other = await welcomedAfterFull(small.address);
    assert.notEqual(other.welcome, token);
    other.close();
    // Back with the token: the same player, its profile as it was left.
    const back = await welcomedAfterFull(small.address, token);
    assert.equal(back.welcome, token);
    // Named as before, it starts at the island's menu rather than at a newcomer's first question.
    await back.until((s) => s.scene === 'Connect' && Object.values(s.widgets || {}).some((w) => w.text === name));
    back.close();
  } finally {
    await small.stop();
  }
});
