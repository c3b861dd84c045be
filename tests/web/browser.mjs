// A headless Chromium driven over the DevTools protocol (node --experimental-websocket), for the page's tests and
// its measurement: servers on 127.0.0.1, pages, their console, touches, clicks, keys and screenshots.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';

export const repo = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const pageDir = join(repo, 'build-web');

// Waits (polling) until check() gives a truthy value, which it returns; fails after timeoutMs with what.
export async function until(check, what, timeoutMs = 60000, everyMs = 50) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out after ${timeoutMs / 1000} s waiting for ${what}`);
    await sleep(everyMs);
  }
}

// tests/web/serve.py on a free port; resolves with { port, url, stop }.
export async function serve(root, flags = []) {
  const child = spawn('python3', [join(repo, 'tests/web/serve.py'), '--root', root, '--port', '0', ...flags],
                      { stdio: ['ignore', 'pipe', 'inherit'] });
  const port = await new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (d) => {
      text += d;
      const m = /serving on (\d+)/.exec(text);
      if (m) resolve(Number(m[1]));
    });
    child.on('exit', (code) => reject(new Error(`serve.py ended with ${code}`)));
  });
  return { port, url: `http://127.0.0.1:${port}/`, stop: () => child.kill() };
}

function chromiumFlags(userDataDir, width, height) {
  const flags = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--autoplay-policy=document-user-activation-required', `--user-data-dir=${userDataDir}`, '--remote-debugging-port=0',
    `--window-size=${width},${height}`, '--no-first-run', '--no-default-browser-check', '--disable-gpu-sandbox',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows', '--disable-features=Translate,MediaRouter', 'about:blank'];
  // Chromium's sandbox does not run as root.
  if (process.getuid && process.getuid() === 0) flags.unshift('--no-sandbox');
  return flags;
}

class Connection {
  constructor(socket) {
    this.socket = socket;
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = [];
    socket.addEventListener('message', (event) => {
      const message = JSON.parse(event.data);
      if (message.id && this.waiting.has(message.id)) {
        const { resolve, reject } = this.waiting.get(message.id);
        this.waiting.delete(message.id);
        if (message.error) reject(new Error(`${message.error.message} (${message.error.code})`));
        else resolve(message.result);
      } else if (message.method) {
        for (const listener of this.listeners) listener(message);
      }
    });
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    this.socket.send(JSON.stringify({ id, method, params, ...(sessionId ? { sessionId } : {}) }));
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
  }
}

// A Chromium with a profile folder of its own (kept across launches when given: IndexedDB lives there).
export async function launch({ userDataDir = null, width = 540, height = 960 } = {}) {
  const own = !userDataDir;
  const dir = userDataDir || mkdtempSync(join(tmpdir(), 'vorlo-chromium-'));
  const activePort = join(dir, 'DevToolsActivePort');
  rmSync(activePort, { force: true });
  const child = spawn('chromium', chromiumFlags(dir, width, height), { stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (d) => { stderr = (stderr + d).slice(-4000); });
  const exited = new Promise((resolve) => child.on('exit', resolve));
  await until(() => existsSync(activePort) && readFileSync(activePort, 'utf8').split('\n').length >= 2,
              'Chromium to start: ' + stderr, 30000);
  const [port, path] = readFileSync(activePort, 'utf8').split('\n');
  const socket = new WebSocket(`ws://127.0.0.1:${port}${path}`);
  await new Promise((resolve, reject) => {
    socket.addEventListener('open', resolve);
    socket.addEventListener('error', reject);
  });
  const connection = new Connection(socket);
  return {
    connection,
    async newPage(url) {
      const { targetId } = await connection.send('Target.createTarget', { url: 'about:blank' });
      const { sessionId } = await connection.send('Target.attachToTarget', { targetId, flatten: true });
      const page = new Page(connection, sessionId, targetId);
      await page.start();
      if (url) await page.navigate(url);
      return page;
    },
    async close() {
      try {
        await Promise.race([connection.send('Browser.close'), sleep(5000)]);
      } catch { /* already gone */ }
      socket.close();
      await Promise.race([exited, sleep(10000)]);
      child.kill('SIGKILL');
      if (own) rmSync(dir, { recursive: true, force: true });
    },
  };
}

export class Page {
  constructor(connection, sessionId, targetId) {
    this.connection = connection;
    this.sessionId = sessionId;
    this.targetId = targetId;
    this.lines = [];      // console lines, in order
    this.stamps = [];     // when each was written (milliseconds since the epoch)
    this.errors = [];     // uncaught exceptions
    connection.listeners.push((message) => {
      if (message.sessionId !== sessionId) return;
      if (message.method === 'Runtime.consoleAPICalled') {
        this.lines.push(message.params.args.map((a) => a.value ?? a.description ?? '').join(' '));
        this.stamps.push(message.params.timestamp);
      } else if (message.method === 'Runtime.exceptionThrown') {
        const d = message.params.exceptionDetails;
        this.errors.push((d.exception && d.exception.description) || d.text);
      }
    });
  }

  send(method, params = {}) { return this.connection.send(method, params, this.sessionId); }

  async start() {
    await this.send('Runtime.enable');
    await this.send('Page.enable');
    // A page that is not shown gets no animation frames: this one counts as focused and shown.
    await this.send('Emulation.setFocusEmulationEnabled', { enabled: true });
  }

  async navigate(url) {
    this.lines.length = 0;
    this.stamps.length = 0;
    await this.send('Page.navigate', { url });
  }

  async reload() {
    this.lines.length = 0;
    this.stamps.length = 0;
    await this.send('Page.reload', { ignoreCache: true });
  }

  async evaluate(expression) {
    const result = await this.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (result.exceptionDetails) {
      throw new Error('in the page: ' + (result.exceptionDetails.exception?.description || result.exceptionDetails.text));
    }
    return result.result.value;
  }

  // A new player taken through the tutorial by the bot (headless: fast), its profile in IndexedDB: the menu comes
  // first afterwards, and the page is the player's. `extra`: more of the page's query, e.g. '&arg=--consent&arg=no'.
  async rideTheTutorialWithTheBot(baseUrl, extra = '') {
    await this.navigate(baseUrl + 'index.html?arg=--headless&arg=--autoplay&arg=--runs&arg=1' + extra);
    await this.waitForLine(/^\[page\] the game ended with code 0$/, 'the bot to finish the tutorial', 120000);
    await this.waitForLine(/^\[page\] profile written to IndexedDB/, 'the profile written');
  }

  // The index of the first console line (from `from` on) that matches, once there is one.
  async waitForLine(pattern, what, timeoutMs = 60000, from = 0) {
    return until(() => {
      this.failIfStopped();
      const i = this.lines.findIndex((line, index) => index >= from && pattern.test(line));
      return i >= 0 ? i + 1 : 0;
    }, what || String(pattern), timeoutMs).then((i) => i - 1);
  }

  failIfStopped() {
    const stopped = this.lines.find((l) => l.startsWith('[page] the game stopped'));
    if (stopped || this.errors.length) throw new Error(`the game stopped: ${stopped || this.errors[0]}`);
  }

  // The game's screen point (pixels from the top-left) in the page's CSS pixels.
  async cssPoint(x, y) {
    return this.evaluate(`(() => { const r = Module.canvas.getBoundingClientRect();
      const s = Module.vorloScreen; return { x: r.left + ${x} * r.width / s.width, y: r.top + ${y} * r.height / s.height }; })()`);
  }

  // Where the game's clickable UI object is now (screen pixels), or null.
  async control(name) {
    return this.evaluate(`(() => { const out = Module._malloc(8);
      const ok = Module.ccall('vorlo_web_control_centre', 'number', ['string', 'number'], [${JSON.stringify(name)}, out]);
      const heap = new Float32Array(Module.HEAPF32 ? Module.HEAPF32.buffer : wasmMemory.buffer, out, 2);
      const point = ok ? { x: heap[0], y: heap[1] } : null; Module._free(out); return point; })()`);
  }

  async waitForControl(name, timeoutMs = 60000) {
    return until(async () => { this.failIfStopped(); return this.control(name); }, `the control ${name}`, timeoutMs, 100);
  }

  // A finger down and up at a CSS point (holdMs between).
  async touch(point, holdMs = 60) {
    const touchPoints = [{ x: point.x, y: point.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
    await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints });
    await sleep(holdMs);
    await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  async click(point) {
    for (const type of ['mousePressed', 'mouseReleased']) {
      await this.send('Input.dispatchMouseEvent', { type, x: point.x, y: point.y, button: 'left', clickCount: 1 });
      if (type === 'mousePressed') await sleep(60);
    }
  }

  // Touches the game's control `name` once it stands still (screens and popups move their buttons in).
  async touchControl(name, timeoutMs = 60000) {
    let last = null;
    const at = await until(async () => {
      this.failIfStopped();
      const now = await this.control(name);
      const still = now && last && Math.abs(now.x - last.x) < 0.5 && Math.abs(now.y - last.y) < 0.5;
      last = now;
      return still ? now : null;
    }, `the control ${name} to stand still`, timeoutMs, 250);
    await this.touch(await this.cssPoint(at.x, at.y));
  }

  async key(key, code, keyCode) {
    for (const type of ['keyDown', 'keyUp']) {
      await this.send('Input.dispatchKeyEvent', { type, key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode });
    }
  }

  // What a screenshot shows of the game's canvas: the number of distinct colours (every third pixel of every third
  // row) and the share of nearly black ones. Counted in the page.
  async canvasColours() {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    this.lastScreenshot = data;
    return this.evaluate(`(async () => { const img = new Image(); img.src = 'data:image/png;base64,${data}';
      await img.decode(); const c = document.createElement('canvas'); c.width = img.width; c.height = img.height;
      const g = c.getContext('2d'); g.drawImage(img, 0, 0);
      const r = Module.canvas.getBoundingClientRect(); const ratio = img.width / window.innerWidth;
      const x0 = Math.ceil(r.left * ratio), y0 = Math.ceil(r.top * ratio);
      const w = Math.floor(r.width * ratio), h = Math.floor(r.height * ratio);
      const d = g.getImageData(x0, y0, w, h).data; const colours = new Set(); let dark = 0, total = 0;
      for (let y = 0; y < h; y += 3) for (let x = 0; x < w; x += 3) { const i = (y * w + x) * 4;
        colours.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]); if (d[i] + d[i + 1] + d[i + 2] < 30) ++dark; ++total; }
      return { colours: colours.size, darkShare: dark / total }; })()`);
  }

  // How many pixels of a screenshot of the game's canvas are within `tolerance` (per channel) of each of the colours
  // ('#rrggbb'), counted in the page.
  async canvasColourCounts(colours, tolerance = 6) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    this.lastScreenshot = data;
    const wanted = colours.map((c) => [1, 3, 5].map((i) => parseInt(c.slice(i, i + 2), 16)));
    return this.evaluate(`(async () => { const img = new Image(); img.src = 'data:image/png;base64,${data}';
      await img.decode(); const c = document.createElement('canvas'); c.width = img.width; c.height = img.height;
      const g = c.getContext('2d'); g.drawImage(img, 0, 0);
      const r = Module.canvas.getBoundingClientRect(); const ratio = img.width / window.innerWidth;
      const d = g.getImageData(Math.ceil(r.left * ratio), Math.ceil(r.top * ratio), Math.floor(r.width * ratio),
                               Math.floor(r.height * ratio)).data;
      const wanted = ${JSON.stringify(wanted)}; const counts = wanted.map(() => 0);
      for (let i = 0; i < d.length; i += 4) wanted.forEach((w, k) => {
        if (Math.abs(d[i] - w[0]) <= ${tolerance} && Math.abs(d[i + 1] - w[1]) <= ${tolerance} &&
            Math.abs(d[i + 2] - w[2]) <= ${tolerance}) ++counts[k]; });
      return counts; })()`);
  }

  async close() {
    await this.connection.send('Target.closeTarget', { targetId: this.targetId });
  }
}

// The game's own log lines ("#..."), in order.
export function gameLines(lines) { return lines.filter((l) => l.startsWith('#')); }
