// The page in a browser window that changes: a resized window (portrait, and landscape with its 9:16 column) gets a
// canvas of its size at the device's pixel ratio and the game's screen follows it (drawn to the edges, touched where
// it is drawn); the username typed as a phone's on-screen keyboard types it (text without key events, a composed
// word, its Backspace) reaches the game.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { launch, serve, pageDir, until } from './browser.mjs';
import { readProfile } from './profile.mjs';

let server, browser, page, userDataDir;

before(async () => {
  server = await serve(pageDir);
  userDataDir = mkdtempSync(join(tmpdir(), 'vorlo-window-'));
  browser = await launch({ userDataDir });
  page = await browser.newPage();
  await page.rideTheTutorialWithTheBot(server.url, '&arg=--consent&arg=no');
});

after(async () => {
  await browser?.close();
  server?.stop();
  if (userDataDir) rmSync(userDataDir, { recursive: true, force: true });
});

// The canvas's drawing buffer, where it stands in the page (CSS pixels) and the game's screen point of a control.
const canvasState = `(() => { const c = Module.canvas, r = c.getBoundingClientRect();
  return { width: c.width, height: c.height, left: r.left, top: r.top, cssWidth: r.width, cssHeight: r.height }; })()`;

// The share of nearly black pixels in the top and the bottom tenth of the canvas as a screenshot shows it.
async function edgeDarkness() {
  const { data } = await page.send('Page.captureScreenshot', { format: 'png' });
  return page.evaluate(`(async () => { const img = new Image(); img.src = 'data:image/png;base64,${data}';
    await img.decode(); const c = document.createElement('canvas'); c.width = img.width; c.height = img.height;
    const g = c.getContext('2d'); g.drawImage(img, 0, 0); const ratio = img.width / window.innerWidth;
    const r = Module.canvas.getBoundingClientRect();
    const x0 = Math.ceil(r.left * ratio), y0 = Math.ceil(r.top * ratio);
    const w = Math.floor(r.width * ratio), h = Math.floor(r.height * ratio), band = Math.floor(h / 10);
    const dark = (y) => { const d = g.getImageData(x0, y, w, band).data; let n = 0;
      for (let i = 0; i < d.length; i += 4) if (d[i] + d[i + 1] + d[i + 2] < 30) ++n; return n / (d.length / 4); };
    return { top: dark(y0), bottom: dark(y0 + h - band) }; })()`);
}

test('a resized window resizes the canvas at the pixel ratio and the game\'s screen follows it', async () => {
  await page.navigate(server.url + 'index.html');
  await page.waitForLine(/^#Window: first frame shown/, 'the first frame');
  await page.waitForControl('PlayButton');
  const cases = [
    // A taller phone than the first screen, at pixel ratio 2: the canvas fills the window.
    { width: 400, height: 800, ratio: 2, css: { width: 400, height: 800, left: 0 } },
    // A landscape desktop: a 9:16 column of the window's height in the middle.
    { width: 1000, height: 640, ratio: 1, css: { width: 360, height: 640, left: 320 } },
  ];
  for (const c of cases) {
    const what = `${c.width}x${c.height} at ${c.ratio}`;
    const pixels = { width: c.css.width * c.ratio, height: c.css.height * c.ratio };
    const from = page.lines.length;
    await page.send('Emulation.setDeviceMetricsOverride',
                    { width: c.width, height: c.height, deviceScaleFactor: c.ratio, mobile: false });
    await page.waitForLine(new RegExp(`^#Window: the canvas is now ${pixels.width}x${pixels.height}; the screen ` +
                                      `follows at ${pixels.width}x${pixels.height}$`), `the screen at ${what}`, 30000, from);
    const canvas = await page.evaluate(canvasState);
    assert.equal(canvas.width, pixels.width, `${what}: the drawing buffer's width`);
    assert.equal(canvas.height, pixels.height, `${what}: the drawing buffer's height`);
    assert.ok(Math.abs(canvas.cssWidth - c.css.width) < 1 && Math.abs(canvas.cssHeight - c.css.height) < 1,
              `${what}: the canvas in the page (${canvas.cssWidth}x${canvas.cssHeight})`);
    assert.ok(Math.abs(canvas.left - c.css.left) < 1, `${what}: the canvas's left edge (${canvas.left})`);
    // The menu is laid out on the new screen: Play in the middle of its width, drawn to the canvas's edges.
    const play = await until(async () => {
      const at = await page.control('PlayButton');
      return at && Math.abs(at.x - pixels.width / 2) < 2 ? at : null;
    }, `${what}: the Play button in the middle of the new screen`, 30000, 200);
    assert.ok(play.y > 0 && play.y < pixels.height);
    await sleep(300);
    const dark = await edgeDarkness();
    assert.ok(dark.top < 0.5 && dark.bottom < 0.5,
              `${what}: drawn to the canvas's top and bottom (dark ${Math.round(dark.top * 100)} %, ${Math.round(dark.bottom * 100)} %)`);
  }
  // A touch lands where the game drew the button.
  await page.touchControl('PlayButton');
  await page.waitForLine(/^#ControllerPlayerSP: SetSpeed: 16$/, 'the ride to start from the resized screen');
  await page.send('Emulation.clearDeviceMetricsOverride');
  assert.deepEqual(page.errors, []);
});

test('the username typed as an on-screen keyboard types it: text without keys, a composed word, its Backspace', async () => {
  await page.navigate(server.url + 'index.html');
  await page.waitForLine(/^#Window: first frame shown/, 'the first frame');
  await page.touchControl('SettingsButton');
  await page.touchControl('UsernameField');
  await until(() => page.evaluate(`document.activeElement === document.getElementById('text')`),
              'the text field to take the focus (the phone\'s keyboard)', 30000, 100);
  // What a phone's keyboard sends, all at once (quicker than the game's frames): its Backspace (a key of no code,
  // 229, whose deletion is the field's own) as often as the field holds the account's name, a whole insertion
  // without key events, a word composed then committed, one more Backspace and a letter.
  const backspace = async () => {
    for (const type of ['rawKeyDown', 'keyUp']) {
      await page.send('Input.dispatchKeyEvent', { type, key: 'Unidentified', code: '', windowsVirtualKeyCode: 229,
                                                  nativeVirtualKeyCode: 229, ...(type === 'rawKeyDown' ? { commands: ['deleteBackward'] } : {}) });
    }
  };
  const { username } = await readProfile(page);
  assert.ok(username.length > 0, 'the field starts with a name');
  for (let i = 0; i < username.length; ++i) await backspace();
  await page.send('Input.insertText', { text: 'web' });
  await page.send('Input.imeSetComposition', { text: 'ka', selectionStart: 2, selectionEnd: 2 });
  await page.send('Input.imeSetComposition', { text: 'kay', selectionStart: 3, selectionEnd: 3 });
  await page.send('Input.insertText', { text: 'kay' });
  await backspace();
  await page.send('Input.insertText', { text: 'r' });
  await until(() => page.evaluate('Module.vorloTypedQueue.length === 0'), 'the game to take what was typed', 30000, 50);
  await sleep(100);
  // The keyboard's Done: Return ends the edit, and the name is stored.
  const from = page.lines.length;
  await page.key('Enter', 'Enter', 13);
  await page.waitForLine(/^\[page\] profile written to IndexedDB/, 'the name stored', 30000, from);
  const profile = await readProfile(page);
  assert.equal(profile.username, 'webkar');
  assert.deepEqual(page.errors, []);
});
