// The host's guard on its WebSocket, spoken to directly: only its own page, opened by one of the
// host's own names, may connect, a bad or oversized message closes that page's connection and no
// other, and a full host says so.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { startHost, WAIT_MS } from './harness.mjs';

const program = process.env.FERNWILD_WEB;
let host;
before(async () => { host = await startHost(program, { args: ['--offline', '--max-devices', '2'] }); });
after(async () => { await host?.stop(); });

function origin() { return host.address.replace(/\/$/, ''); }

// A page's connection: its messages in order, and how it closed.
function connect(headers = { Origin: origin() }) {
  const ws = new WebSocket(host.address.replace('http', 'ws') + 'play', { headers });
  const page = { ws, messages: [], closed: null, waiters: [] };
  const check = () => { page.waiters = page.waiters.filter((w) => !w()); };
  ws.onmessage = (e) => { page.messages.push(JSON.parse(e.data)); check(); };
  ws.onclose = (e) => { page.closed = { code: e.code, reason: e.reason }; check(); };
  ws.onerror = () => { page.closed ||= { code: 0, reason: 'refused' }; check(); };
  page.until = (fn) => new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('timed out waiting for the host')), WAIT_MS);
    const w = () => { if (!fn()) return false; clearTimeout(timer); resolve(); return true; };
    if (!w()) page.waiters.push(w);
  });
  page.hello = (token = null) => { ws.addEventListener('open', () => ws.send(JSON.stringify({ t: 'hello', token })), { once: true }); };
  return page;
}

test('a page from another origin is turned away', async () => {
  for (const headers of [{ Origin: 'http://evil.example' }, {}]) {
    const page = connect(headers);
    await page.until(() => page.closed);
    assert.equal(page.messages.length, 0);
  }
});

// A site whose name was made to lead to this machine (DNS rebinding) sends its own name as the Host
// and its own origin: neither the page nor the game is given to it.
test('a page opened by a name that is not the host\'s is turned away', async () => {
  const { port } = new URL(host.address);
  const ask = (headers) => new Promise((resolve, reject) => {
    const request = http.request({ host: '127.0.0.1', port, path: headers.Upgrade ? '/play' : '/', headers });
    request.on('response', (response) => { response.resume(); resolve(response.statusCode); });
    request.on('upgrade', (response, socket) => { socket.destroy(); resolve(101); });
    request.on('error', reject);
    request.end();
  });
  const rebound = `rebound.example:${port}`;
  assert.equal(await ask({ Host: rebound }), 403);
  assert.equal(await ask({ Host: rebound, Origin: `http://${rebound}`, Connection: 'Upgrade', Upgrade: 'websocket',
                           'Sec-WebSocket-Version': '13', 'Sec-WebSocket-Key': 'dGhlIHNhbXBsZSBub25jZQ==' }), 403);
  // By its address the page is there.
  assert.equal(await ask({ Host: `127.0.0.1:${port}` }), 200);
});

test('a bad or oversized message closes that page alone, and a full host says so', async () => {
  const a = connect(); a.hello();
  const b = connect(); b.hello();
  await a.until(() => a.messages.some((m) => m.t === 'frame'));
  await b.until(() => b.messages.some((m) => m.t === 'frame'));

  // Two players are all this host takes.
  const c = connect(); c.hello();
  await c.until(() => c.closed);
  assert.equal(c.messages[0]?.t, 'full');

  a.ws.send(JSON.stringify({ t: 'text', id: 1, text: 'x'.repeat(5000) }));
  await a.until(() => a.closed);
  b.ws.send('{"t":"teleport"}');
  await b.until(() => b.closed);
  assert.equal(b.closed.code, 1008);

  // The host goes on: the first player comes back with its token.
  const token = a.messages.find((m) => m.t === 'welcome').token;
  const again = connect(); again.hello(token);
  await again.until(() => again.messages.some((m) => m.t === 'frame'));
  assert.equal(again.messages[0].token, token);
  again.ws.close();
});
