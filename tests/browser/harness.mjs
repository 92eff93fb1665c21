// Runs a real fernwild-web host and a headless Chromium on it, and plays the page the way a child
// would: taps where the screen shows a caption, drags the joystick, reads the screen the page drew.
// Every wait is for a state of the page, bounded by a time-out; nothing waits a fixed time.

import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { applyChanges } from '../../apps/fernwild-web/page/patch.js';

export const WAIT_MS = 60000;

// What the programs under test have said, for a wait that times out to show beside the page's state.
const programOutputs = [];
function tail(text, n = 1500) { return text.length > n ? `...${text.slice(-n)}` : text; }

export function findChromium() {
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  return null;
}

// Starts the host on a free port with its own data folder; resolves with its address.
export async function startHost(program, { dataHome, args = ['--offline'] } = {}) {
  const home = dataHome || fs.mkdtempSync(path.join(os.tmpdir(), 'fernwild-web-data-'));
  const child = spawn(program, ['--port', '0', ...args], {
    env: { ...process.env, XDG_DATA_HOME: home, XDG_PICTURES_DIR: path.join(home, 'pictures') },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  programOutputs.push(['fernwild-web', () => output]);
  const address = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`the host did not start: ${output}`)), WAIT_MS);
    const read = (chunk) => {
      output += chunk;
      const found = output.match(/http:\/\/[0-9.]+:\d+\//);
      if (found) { clearTimeout(timer); resolve(found[0]); }
    };
    child.stdout.on('data', read);
    child.stderr.on('data', read);
    child.on('error', (e) => { clearTimeout(timer); reject(e); });
    child.on('exit', (code) => { clearTimeout(timer); reject(new Error(`the host stopped (${code}): ${output}`)); });
  });
  return {
    address, home, child,
    pictures: path.join(home, 'pictures'),
    async stop() {
      if (child.exitCode !== null) return;
      const ended = new Promise((resolve) => child.once('exit', resolve));
      child.kill('SIGTERM');
      await ended;
    },
  };
}

// Starts a real fernwild-roomd on a free UDP port; resolves with its HOST:PORT.
export async function startRoomServer(program) {
  const child = spawn(program, ['--port', '0'], { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  programOutputs.push(['fernwild-roomd', () => output]);
  const address = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`the room server did not start: ${output}`)), WAIT_MS);
    const read = (chunk) => {
      output += chunk;
      const found = output.match(/listening on ([0-9.]+:\d+)/);
      if (found) { clearTimeout(timer); resolve(found[1]); }
    };
    child.stdout.on('data', read);
    child.stderr.on('data', read);
    child.on('error', (e) => { clearTimeout(timer); reject(e); });
    child.on('exit', (code) => { clearTimeout(timer); reject(new Error(`the room server stopped (${code}): ${output}`)); });
  });
  return {
    address, child,
    log: () => output,
    async stop() {
      if (child.exitCode !== null) return;
      const ended = new Promise((resolve) => child.once('exit', resolve));
      child.kill('SIGTERM');
      await ended;
    },
  };
}

// A browser of its own (its own local storage, so its own token). `screen` sets the window, for a
// phone: { width: 844, height: 390, mobile: true }.
export async function launchBrowser(screen = { width: 1280, height: 720 }) {
  const executablePath = findChromium();
  const userData = fs.mkdtempSync(path.join(os.tmpdir(), 'fernwild-chromium-'));
  const context = await chromium.launchPersistentContext(userData, {
    executablePath,
    headless: true,
    viewport: { width: screen.width, height: screen.height },
    ...(screen.mobile ? { isMobile: true, deviceScaleFactor: 3 } : {}),
    hasTouch: true,
    acceptDownloads: true,
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
  return {
    context,
    async close() {
      await context.close();
      fs.rmSync(userData, { recursive: true, force: true });
    },
  };
}

// A page of the game, with the ways to read and play it.
export class Player {
  constructor(page) { this.page = page; this.errors = []; page.on('pageerror', (e) => this.errors.push(e.message)); }

  static async open(context, address) {
    const page = context.pages()[0] || await context.newPage();
    const player = new Player(page);
    await page.goto(address);
    await player.until(() => window.fernwild && window.fernwild.status === 'playing' && window.fernwild.frames > 0);
    return player;
  }

  // Waits until `fn` holds in the page. A wait that times out says what the page showed then and
  // what the host and the room server had said, so that a failure on a machine far away can be read.
  async until(fn, arg) {
    try {
      return await this.page.waitForFunction(fn, arg, { timeout: WAIT_MS, polling: 50 });
    } catch (e) {
      const state = await this.page.evaluate(() => {
        const f = window.fernwild;
        const widgets = Object.values(f?.screen?.widgets || {});
        const me = Object.values(f?.screen?.world?.things || {}).find((t) => t.k === 'me');
        return JSON.stringify({
          status: f?.status, frames: f?.frames, scene: f?.screen?.scene, me,
          texts: widgets.filter((w) => w.text && (w.a ?? 1) > 0.05).map((w) => w.text).slice(0, 40),
        });
      }).catch((why) => `(the page could not be read: ${why.message})`);
      const said = programOutputs.map(([name, output]) => `--- ${name} said:\n${tail(output())}`).join('\n');
      e.message += `\nthe page then: ${state}\n${said}`;
      throw e;
    }
  }
  screen() { return this.page.evaluate(() => window.fernwild.screen); }
  token() { return this.page.evaluate(() => localStorage.getItem('fernwild.token')); }
  scene() { return this.page.evaluate(() => window.fernwild.screen.scene); }

  // Waits until a widget with this text takes input and has come to rest (the same rectangle for a
  // few looks: a panel sliding in is not yet where a finger would press), and gives its rectangle.
  async shown(text) {
    const handle = await this.until((t) => {
      const widgets = Object.values(window.fernwild.screen.widgets || {});
      const w = widgets.find((w) => w.text === t && w.in && !w.behind && (w.a ?? 1) > 0.5);
      const rest = (window.__rest ||= {});
      if (!w) { delete rest[t]; return null; }
      const key = w.r.join(',');
      if (!rest[t] || rest[t].key !== key) rest[t] = { key, polls: 0 };
      return ++rest[t].polls >= 5 ? w.r : null;
    }, text);
    return handle.jsonValue();
  }

  // A point of the canvas (origin bottom left) in the page's pixels.
  async pagePoint(x, y) {
    const box = await this.page.locator('#screen').boundingBox();
    return { x: box.x + (x / 1280) * box.width, y: box.y + ((720 - y) / 720) * box.height };
  }

  // A tap with the finger on a touch screen (`touch`), else a click of the mouse.
  async tapText(text) {
    const [x, y, w, h] = await this.shown(text);
    const p = await this.pagePoint(x + w / 2, y + h / 2);
    if (this.touch) await this.page.touchscreen.tap(p.x, p.y);
    else await this.page.mouse.click(p.x, p.y);
  }

  // A finger put down on a canvas point and slid by (dx, dy) canvas units, held there until
  // `whileHeld` resolves: real touch events, through the browser's own input.
  async touchDrag(from, dx, dy, whileHeld) {
    const cdp = await this.page.context().newCDPSession(this.page);
    const start = await this.pagePoint(from.x, from.y);
    const end = await this.pagePoint(from.x + dx, from.y + dy);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: start.x, y: start.y, id: 1 }] });
    for (let i = 1; i <= 8; ++i) {
      const x = start.x + ((end.x - start.x) * i) / 8, y = start.y + ((end.y - start.y) * i) / 8;
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y, id: 1 }] });
    }
    await whileHeld();
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await cdp.detach();
  }

  async tapIfShown(text) {
    const found = await this.page.evaluate((t) => Object.values(window.fernwild.screen.widgets || {})
      .some((w) => w.text === t && w.in && !w.behind), text);
    if (found) await this.tapText(text);
    return found;
  }

  // Drags from a canvas point by (dx, dy) canvas units, holding there until `whileHeld` resolves.
  async drag(from, dx, dy, whileHeld) {
    const start = await this.pagePoint(from.x, from.y);
    const end = await this.pagePoint(from.x + dx, from.y + dy);
    await this.page.mouse.move(start.x, start.y);
    await this.page.mouse.down();
    for (let i = 1; i <= 8; ++i)
      await this.page.mouse.move(start.x + ((end.x - start.x) * i) / 8, start.y + ((end.y - start.y) * i) / 8);
    await whileHeld();
    await this.page.mouse.up();
  }
}

// From the first screen to the world, as a first-time player: old enough, the name offered, go.
export async function onboard(player, screenshot) {
  await player.tapText('I am 13 or older');
  await player.shown('Choose a name.');
  if (screenshot) await player.page.screenshot({ path: screenshot });
  await player.tapText('Use this name');
  const greeting = await player.until(() => Object.values(window.fernwild.screen.widgets || {})
    .map((w) => w.text || '').find((t) => /^Hi .+!$/.test(t)));
  const name = (await greeting.jsonValue()).slice(3, -1);
  await player.tapText("Let's go!");
  // The island's story is told on arrival; the player skips it, as a child in a hurry does.
  await player.tapText('Skip');
  await player.until(() => {
    const s = window.fernwild.screen;
    return s.world && Object.values(s.world.things).some((t) => t.k === 'me') &&
      Object.values(s.widgets).some((w) => w.joystick && w.in) &&
      !Object.values(s.widgets).some((w) => w.text === 'Skip' && w.in);
  });
  return name;
}


// A page's connection to the host without a browser: says hello with `token` (null for a new
// player) and resolves, once the host has answered, with how: `welcome` (its token) and the screen
// of the first frames, or `refused` (`full`, or why it was closed). The connection stays open
// until `close`.
export function hello(address, token = null) {
  const ws = new WebSocket(address.replace('http', 'ws') + 'play', { headers: { Origin: address.replace(/\/$/, '') } });
  const page = { ws, welcome: null, refused: null, screen: {}, waiters: [], close: () => ws.close() };
  // Resolves when `fn` holds of the screen, as the frames keep coming.
  page.until = (fn) => new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the screen never showed what was waited for')), WAIT_MS);
    const w = () => { if (!fn(page.screen)) return false; clearTimeout(timer); resolve(page.screen); return true; };
    if (!w()) page.waiters.push(w);
  });
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the host did not answer the hello')), WAIT_MS);
    const done = () => { clearTimeout(timer); resolve(page); };
    ws.onopen = () => ws.send(JSON.stringify({ t: 'hello', token }));
    ws.onmessage = (e) => {
      const m = JSON.parse(e.data);
      if (m.t === 'welcome') page.welcome = m.token;
      else if (m.t === 'full') page.refused = 'full';
      else if (m.t === 'frame') {
        applyChanges(page.screen, m.p);
        page.waiters = page.waiters.filter((w) => !w());
        if (page.welcome) done();
      }
    };
    ws.onclose = (e) => { page.refused ||= e.reason || `closed (${e.code})`; done(); };
    ws.onerror = () => { page.refused ||= 'refused'; done(); };
  });
}
