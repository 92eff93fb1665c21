// The page's keys in a real headless Chromium on a real fernwild-web host: a letter presses the
// button it names, a fast drag on a slider keeps the connection, and Escape closes what is open and
// never throws the child out without asking.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { startHost, launchBrowser, Player, onboard } from './harness.mjs';

const program = process.env.FERNWILD_WEB;
const shots = process.env.FERNWILD_SHOTS || path.join(process.cwd(), 'screenshots');
fs.mkdirSync(shots, { recursive: true });

let host, browser, player;
before(async () => {
  host = await startHost(program);
  browser = await launchBrowser();
  player = await Player.open(browser.context, host.address);
  await onboard(player);
});
after(async () => {
  await browser?.close();
  await host?.stop();
});

function me(screen) { return Object.values(screen.world.things).find((t) => t.k === 'me'); }
const playing = () => window.fernwild.status === 'playing';
const questionShown = () => !document.getElementById('leave').hidden;

test('a drag on a slider faster than any display keeps the page connected', async () => {
  const bar = await player.until(() => Object.values(window.fernwild.screen.widgets)
    .find((w) => w.k === 'slider' && w.in && (w.a ?? 1) > 0.5)?.r);
  const [x, y, w, h] = await bar.jsonValue();
  const start = await player.pagePoint(x + 2, y + h / 2);
  const end = await player.pagePoint(x + w - 2, y + h / 2);
  await player.page.mouse.move(start.x, start.y);
  await player.page.mouse.down();
  // A thousand moves in one go: far more than the host takes in a second, were each one sent.
  await player.page.evaluate(([from, to]) => {
    const canvas = document.getElementById('screen');
    for (let i = 0; i <= 1000; ++i) {
      const clientX = from.x + ((to.x - from.x) * (i % 100)) / 100;
      canvas.dispatchEvent(new PointerEvent('pointermove', { pointerId: 1, pointerType: 'mouse', clientX, clientY: from.y, bubbles: true }));
    }
  }, [start, end]);
  await player.page.mouse.up();
  // What the page sends after the drag reaches the game over the same connection: the animal walks.
  const at = me(await player.screen());
  await player.page.keyboard.down('ArrowUp');
  await player.until(([x0, z0]) => {
    const m = Object.values(window.fernwild.screen.world.things).find((t) => t.k === 'me');
    return Math.hypot(m.x - x0, m.z - z0) > 1 || window.fernwild.status !== 'playing';
  }, [at.x, at.z]);
  await player.page.keyboard.up('ArrowUp');
  assert.equal(await player.page.evaluate(() => window.fernwild.status), 'playing');
  assert.deepEqual(player.errors, []);
});

test('a letter presses the button it stands for: c takes a photo', async () => {
  await player.shown('Photo');
  await player.page.keyboard.press('c');
  await player.shown('Screenshot saved');  // the game's message after the photo
  assert.equal(fs.readdirSync(path.join(host.pictures, 'Fernwild')).length, 1);
  assert.deepEqual(player.errors, []);
});

test('Esc closes the open dialog, and with nothing open asks: the child stays with Esc or a tap, and leaves only with Leave', async () => {
  // The photo's message, or else the rating's question.
  if (!(await player.screen()).dialog) await player.tapText('Rate');
  await player.until(() => window.fernwild.screen.dialog === true);
  await player.page.keyboard.press('Escape');
  await player.until(() => window.fernwild.screen.dialog === false);
  assert.equal(await player.page.evaluate(questionShown), false);

  // In the world with nothing open, Esc asks; Esc again is "no".
  await player.page.keyboard.press('Escape');
  await player.until(questionShown);
  await player.page.screenshot({ path: path.join(shots, 'leave-question.png') });
  await player.page.keyboard.press('Escape');
  await player.until(() => document.getElementById('leave').hidden);
  assert.ok(await player.page.evaluate(playing));
  assert.equal(await player.scene(), 'Main1');

  // A tap on "Keep playing" stays too; "Leave" leaves.
  await player.page.keyboard.press('Escape');
  await player.until(questionShown);
  await player.page.click('#stay');
  await player.until(() => document.getElementById('leave').hidden);
  assert.ok(await player.page.evaluate(playing));
  await player.page.keyboard.press('Escape');
  await player.until(questionShown);
  await player.page.click('#go');
  await player.until(() => window.fernwild.status === 'ended' && document.getElementById('leave').hidden);
  assert.match(await player.page.textContent('#notice'), /Bye for now/);
  assert.deepEqual(player.errors, []);
});
