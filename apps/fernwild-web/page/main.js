// Fernwild in a browser: keeps the player's token, shows the screen the host streams, and sends
// the player's touches, clicks, keys and typing back. The game itself runs on the host.

import { applyChanges } from './patch.js';
import { Painter, WIDTH, HEIGHT, sortedWidgets, canvasRect } from './draw.js';

const TOKEN_KEY = 'fernwild.token';
const TAP_DISTANCE = 14;  // canvas units a finger may slide and still tap
const TAP_SECONDS = 0.6;
const MOVE_KEYS = {
  ArrowUp: [0, 1], ArrowDown: [0, -1], ArrowLeft: [-1, 0], ArrowRight: [1, 0],
  w: [0, 1], s: [0, -1], a: [-1, 0], d: [1, 0],
};
// The letters, digits and signs the game has a meaning for: the host says which when it welcomes
// the page, and decides what each does on the screen (a game key, or a button it presses).
let gameKeys = new Set();

const canvas = document.getElementById('screen');
const typing = document.getElementById('typing');
const notice = document.getElementById('notice');
const photoLink = document.getElementById('photo');
const leaveBox = document.getElementById('leave');
const stayButton = document.getElementById('stay');
const goButton = document.getElementById('go');
const PHOTO_OFFER_MS = 15000;  // how long "Keep your photo" stays on the screen
const painter = new Painter(canvas);

// What the tests and a curious developer can read; `onDraw`, when set, is called with the time of
// every frame drawn (a latency probe hooks in there).
const page = window.fernwild = {
  screen: {}, connected: false, frames: 0, bytes: 0, status: 'connecting', editing: null, onDraw: null,
};

let socket = null;
let dirty = true;
let photoSeen = null;  // the screen's photo count as this page last saw it
let photoDue = false;

function fit() {
  const scale = Math.min(window.innerWidth / WIDTH, window.innerHeight / HEIGHT);
  const width = Math.floor(WIDTH * scale), height = Math.floor(HEIGHT * scale);
  canvas.style.width = `${width}px`;
  canvas.style.height = `${height}px`;
  painter.resize(width, height, window.devicePixelRatio || 1);
  dirty = true;
  placeTyping();
}
window.addEventListener('resize', fit);

function say(text) {
  notice.textContent = text;
  notice.hidden = !text;
}

function send(message) {
  if (socket && socket.readyState === WebSocket.OPEN && page.connected) socket.send(JSON.stringify(message));
}

function connect() {
  const scheme = location.protocol === 'https:' ? 'wss' : 'ws';
  socket = new WebSocket(`${scheme}://${location.host}/play`);
  page.status = 'connecting';
  socket.onopen = () => {
    socket.send(JSON.stringify({ t: 'hello', token: localStorage.getItem(TOKEN_KEY) }));
  };
  socket.onmessage = (event) => {
    page.bytes += event.data.length;
    const message = JSON.parse(event.data);
    if (message.t === 'welcome') {
      localStorage.setItem(TOKEN_KEY, message.token);
      gameKeys = new Set(message.keys || []);
      page.connected = true;
      page.status = 'playing';
      page.screen = {};
      photoSeen = null;
      say('');
    } else if (message.t === 'frame') {
      applyChanges(page.screen, message.p);
      page.frames++;
      dirty = true;
      // A photo taken since this page joined: the game has saved it to the gallery, and the child
      // gets the screen as this page draws it to keep.
      const photos = page.screen.photo ?? 0;
      if (photoSeen !== null && photos !== photoSeen) photoDue = true;
      photoSeen = photos;
      document.body.dataset.scene = page.screen.scene || '';
      document.body.dataset.dialog = page.screen.dialog ? 'open' : 'closed';
      showLeaveQuestion(!!page.screen.leave);
    } else if (message.t === 'full') {
      page.status = 'full';
      say(message.text);
    } else if (message.t === 'ended') {
      page.status = 'ended';
      say('Bye for now! Reload the page to play again.');
    }
  };
  socket.onclose = (event) => {
    page.connected = false;
    showLeaveQuestion(false);  // only a page that plays can answer it
    if (page.status === 'full' || page.status === 'ended') return;
    page.status = 'lost';
    say(event.reason === 'this game was opened in another page'
      ? 'Your game is open in another page.'
      : 'Lost the connection to the island. Trying again...');
    if (event.reason !== 'this game was opened in another page') setTimeout(connect, 2000);
  };
}

// --- touches and the mouse ----------------------------------------------------------------------

// A point of the page in canvas units, origin bottom left as the game has it.
function canvasPoint(event) {
  const box = canvas.getBoundingClientRect();
  const x = ((event.clientX - box.left) / box.width) * WIDTH;
  const y = HEIGHT - ((event.clientY - box.top) / box.height) * HEIGHT;
  return { x: Math.max(-60, Math.min(WIDTH + 60, x)), y: Math.max(-60, Math.min(HEIGHT + 60, y)) };
}

const fingers = new Map();  // pointer id -> { id, x, y, phase, startX, startY, startTime, slider }
let touchesDue = false;

function widgetAt(x, y, kinds) {
  const list = sortedWidgets(page.screen).filter((w) => kinds.includes(w.k) && !w.follow && (w.a ?? 1) >= 0.05);
  for (let i = list.length - 1; i >= 0; --i) {
    const [wx, wy, ww, wh] = list[i].r;
    if (x >= wx && x <= wx + ww && y >= wy && y <= wy + wh) return list[i];
  }
  return null;
}

// Touches and a dragged slider's value go to the host as soon as the finger moves, so that the next
// frame of the game has them, but together no more than MOVES_PER_SECOND messages a second (two
// fingers sliding would send twice a display frame, and a display faster than 120 Hz would pass the
// host's limit of messages a second and lose the connection). A few may go at once (MOVE_BURST: a
// press and the slide that follows it at once); what comes once those are spent goes when the pace
// allows, the latest of each.
const MOVES_PER_SECOND = 120;
const MOVE_BURST = 3;
let moveAllowance = MOVE_BURST;  // messages of moves that may go now
let allowanceAt = performance.now();
let moveTimer = null;
let sliderDue = null;  // { id, value } of the slider dragged since the last send
function queueMoves() {
  const now = performance.now();
  moveAllowance = Math.min(MOVE_BURST, moveAllowance + ((now - allowanceAt) / 1000) * MOVES_PER_SECOND);
  allowanceAt = now;
  if (moveAllowance >= 1) sendMoves();
  else if (moveTimer === null) {
    moveTimer = setTimeout(() => { moveTimer = null; queueMoves(); }, ((1 - moveAllowance) / MOVES_PER_SECOND) * 1000);
  }
}
function queueTouches() { touchesDue = true; queueMoves(); }

function sendMoves() {
  let sent = 0;
  if (sliderDue) {
    send({ t: 'slider', ...sliderDue });
    sliderDue = null;
    ++sent;
  }
  if (touchesDue) {
    sendTouches();
    ++sent;
  }
  moveAllowance -= sent;
}

function sendTouches() {
  touchesDue = false;
  const touches = [...fingers.values()].map((f) => ({ id: f.id, x: f.x, y: f.y, phase: f.phase }));
  send({ t: 'touches', touches });
  for (const [key, f] of fingers) {
    if (f.phase === 'ended') fingers.delete(key);
    else f.phase = 'stationary';
  }
}

let nextFinger = 1;
canvas.addEventListener('pointerdown', (event) => {
  event.preventDefault();
  canvas.setPointerCapture(event.pointerId);
  stopTyping(true);
  const p = canvasPoint(event);
  const slider = widgetAt(p.x, p.y, ['slider', 'button', 'input']);
  fingers.set(event.pointerId, {
    id: nextFinger++ % 1000, ...p, phase: 'began', startX: p.x, startY: p.y, startTime: performance.now(),
    slider: slider && slider.k === 'slider' && slider.in ? slider : null,
  });
  queueTouches();
});

// A finger's slide. The browser hands the page its moves once a display frame, as the frame starts;
// where it also tells of each move as it comes (pointerrawupdate: on a page of this machine or over
// https), the game hears of the move up to a display frame sooner.
const MOVE_EVENT = 'onpointerrawupdate' in window ? 'pointerrawupdate' : 'pointermove';
canvas.addEventListener(MOVE_EVENT, (event) => {
  const f = fingers.get(event.pointerId);
  if (!f) return;
  Object.assign(f, canvasPoint(event));
  if (f.phase !== 'began') f.phase = 'moved';
  if (f.slider) {
    const [sx, , sw] = f.slider.r;
    sliderDue = { id: f.slider.id, value: Math.max(0, Math.min(1, (f.x - sx) / sw)) };
  }
  queueTouches();
});

function lift(event) {
  const f = fingers.get(event.pointerId);
  if (!f) return;
  Object.assign(f, canvasPoint(event));
  f.phase = 'ended';
  queueTouches();
  const still = Math.hypot(f.x - f.startX, f.y - f.startY) <= TAP_DISTANCE;
  const quick = (performance.now() - f.startTime) / 1000 <= TAP_SECONDS;
  if (event.type === 'pointerup' && still && quick && f.x >= 0 && f.y >= 0 && f.x <= WIDTH && f.y <= HEIGHT) {
    const input = widgetAt(f.x, f.y, ['input', 'button']);
    if (input && input.k === 'input' && input.in) startTyping(input);
    else send({ t: 'tap', x: f.x, y: f.y });
  }
}
canvas.addEventListener('pointerup', lift);
canvas.addEventListener('pointercancel', lift);
canvas.addEventListener('contextmenu', (event) => event.preventDefault());

// --- keys -----------------------------------------------------------------------------------------

const held = new Set();
function sendAxes() {
  let h = 0, v = 0;
  for (const key of held) { h += MOVE_KEYS[key][0]; v += MOVE_KEYS[key][1]; }
  send({ t: 'axes', h: Math.max(-1, Math.min(1, h)), v: Math.max(-1, Math.min(1, v)) });
}

// Escape closes what is open (the host finds its close or "No" button); with nothing open the host
// asks before leaving, and Escape again means "stay".
window.addEventListener('keydown', (event) => {
  if (page.editing !== null) return;
  const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
  if (key === 'Escape') {
    event.preventDefault();
    if (!event.repeat) send({ t: 'key', key: 'escape' });
  } else if (!leaveBox.hidden) {
    // The question holds the keys: Enter or space answer the button it has focused.
  } else if (MOVE_KEYS[key]) {
    event.preventDefault();
    if (!held.has(key)) { held.add(key); sendAxes(); }
  } else if (gameKeys.has(key) && !event.repeat) {
    send({ t: 'key', key });
  }
});
window.addEventListener('keyup', (event) => {
  const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
  if (held.delete(key)) sendAxes();
});
window.addEventListener('blur', () => { if (held.size) { held.clear(); sendAxes(); } });

// --- the question before leaving ------------------------------------------------------------------

function showLeaveQuestion(shown) {
  if (leaveBox.hidden !== shown) return;
  leaveBox.hidden = !shown;
  if (shown) stayButton.focus();
  else if (document.activeElement === stayButton || document.activeElement === goButton) document.activeElement.blur();
}
stayButton.addEventListener('click', () => send({ t: 'answer', leave: false }));
goButton.addEventListener('click', () => send({ t: 'answer', leave: true }));

// --- typing into the game's text inputs ----------------------------------------------------------

function placeTyping() {
  if (page.editing === null) return;
  const w = page.screen.widgets?.[page.editing];
  if (!w) return stopTyping(false);
  const box = canvas.getBoundingClientRect();
  const scale = box.width / WIDTH;
  const r = canvasRect(w);
  Object.assign(typing.style, {
    left: `${box.left + r.x * scale}px`, top: `${box.top + r.y * scale}px`,
    width: `${r.width * scale}px`, height: `${r.height * scale}px`, fontSize: `${Math.max(12, r.height * scale * 0.5)}px`,
  });
}

function startTyping(w) {
  page.editing = w.id;
  typing.value = w.text || '';
  typing.placeholder = w.placeholder || '';
  typing.maxLength = w.limit > 0 ? w.limit : 256;
  typing.hidden = false;
  placeTyping();
  typing.focus();
  dirty = true;
}

function stopTyping(keep) {
  if (page.editing === null) return;
  if (keep) send({ t: 'text', id: page.editing, text: typing.value });
  page.editing = null;
  typing.hidden = true;
  dirty = true;
}

typing.addEventListener('input', () => send({ t: 'text', id: page.editing, text: typing.value }));
typing.addEventListener('keydown', (event) => {
  if (event.key === 'Enter') {
    send({ t: 'text', id: page.editing, text: typing.value, submit: true });
    stopTyping(false);
  } else if (event.key === 'Escape') {
    stopTyping(true);
  }
  event.stopPropagation();
});
typing.addEventListener('blur', () => stopTyping(true));

// --- photos --------------------------------------------------------------------------------------

let photoTimer = null;
function photoName() {
  const t = new Date(), two = (n) => String(n).padStart(2, '0');
  // Named as the game names the gallery's copy.
  return `A Fernwild Adventure ${t.getFullYear()}-${two(t.getMonth() + 1)}-${two(t.getDate())} ` +
         `${two(t.getHours())}.${two(t.getMinutes())}.${two(t.getSeconds())}.jpg`;
}

function offerPhoto() {
  const name = photoName();
  canvas.toBlob((blob) => {
    if (!blob) return;
    if (photoLink.href.startsWith('blob:')) URL.revokeObjectURL(photoLink.href);
    photoLink.href = URL.createObjectURL(blob);
    photoLink.download = name;
    photoLink.hidden = false;
    clearTimeout(photoTimer);
    photoTimer = setTimeout(() => { photoLink.hidden = true; }, PHOTO_OFFER_MS);
  }, 'image/jpeg', 0.92);
}
photoLink.addEventListener('click', () => setTimeout(() => { photoLink.hidden = true; }, 0));

// --- drawing at the display's rate ----------------------------------------------------------------

function tick() {
  if (dirty) {
    painter.draw(page.screen, page.editing);
    if (page.editing !== null) placeTyping();
    dirty = false;
    if (photoDue) { photoDue = false; offerPhoto(); }
    if (page.onDraw) page.onDraw(performance.now());
  }
  requestAnimationFrame(tick);
}

fit();
connect();
requestAnimationFrame(tick);
