// The same script and seed give the web page the desktop's headless log: the game's logic is the same code, its
// numbers are written the same way, its frames are the same fixed steps.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, serve, pageDir, gameLines } from './browser.mjs';
import { desktopTool } from './profile.mjs';

let server, browser, work;

before(async () => {
  server = await serve(pageDir);
  browser = await launch();
  work = mkdtempSync(join(tmpdir(), 'vorlo-script-'));
});

after(async () => {
  await browser?.close();
  server?.stop();
  if (work) rmSync(work, { recursive: true, force: true });
});

// A new player: the privacy prompt, the tutorial's first steps, the Back key, taps and holds on the world.
const script = `# a new player
wait 0.5
click ConsentNoButton
wait 2
tap 540 900
wait 1.5
hold 540 900 0.8
wait 1
click TapButton
wait 3
swipe 300 1200 800 1200 0.3
wait 2
key escape
wait 1
key escape
wait 5
quit
`;

test('a scripted run logs what the desktop logs with the same seed', async () => {
  const flags = ['--headless', '--seed', '11', '--memory-mb', '4096', '--account', 'web_user', '--screen', '1080x1920',
                 '--lang', 'en'];
  writeFileSync(join(work, 'script.txt'), script);
  let desktop = '';
  try {
    desktop = execFileSync(desktopTool('vorlo'), [...flags, '--data-dir', join(work, 'data'), '--script',
                                                  join(work, 'script.txt')], { encoding: 'utf8' });
  } catch (error) {
    desktop = error.stdout;  // a click the script could not make fails the run; both logs say so
  }

  const page = await browser.newPage();
  const query = flags.map((f) => 'arg=' + encodeURIComponent(f)).join('&') + '&script=' + encodeURIComponent(script);
  await page.navigate(server.url + 'index.html?' + query);
  await page.waitForLine(/^\[page\] the game ended with code \d+$/, 'the script to end', 120000);
  const web = gameLines(page.lines);
  const expected = desktop.split('\n').filter((l) => l.startsWith('#'));
  assert.ok(expected.length > 20, 'the desktop run logged its play');
  // The script file's path differs; the lines are the same otherwise.
  const plain = (lines) => lines.map((l) => l.replaceAll(join(work, 'script.txt'), 'SCRIPT').replaceAll('/script.txt', 'SCRIPT'));
  assert.deepEqual(plain(web), plain(expected));
  await page.close();
});
