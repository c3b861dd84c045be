// The browser's side of the game: audio starts with the first touch, remote configuration comes through fetch from
// a server that allows the page's origin and is refused (logged, the game goes on) from one that does not.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, serve, pageDir, until } from './browser.mjs';

let server, browser, configDir, allowing, refusing;

before(async () => {
  server = await serve(pageDir);
  configDir = mkdtempSync(join(tmpdir(), 'vorlo-config-'));
  writeFileSync(join(configDir, 'config.json'), JSON.stringify({ rcAdsRanges: { sc: 4, sp: 3 } }));
  allowing = await serve(configDir, ['--cors']);
  refusing = await serve(configDir, ['--plain']);
  browser = await launch();
});

after(async () => {
  await browser?.close();
  for (const s of [server, allowing, refusing]) s?.stop();
  if (configDir) rmSync(configDir, { recursive: true, force: true });
});

const audioState = `(() => ({
  contexts: Module.vorloAudioContexts.map((c) => c.state),
  playing: typeof AL !== 'undefined' && AL.currentCtx ?
    Object.values(AL.currentCtx.sources).filter((s) => s.state === 0x1012 /* AL_PLAYING */).length : 0 }))()`;

test('audio runs after the first touch, with the music playing', async () => {
  const page = await browser.newPage(server.url + 'index.html?arg=--consent&arg=no');
  await page.waitForLine(/^#Window: first frame shown/, 'the first frame');
  // A new player's tutorial ride is under way, its music asked for.
  await page.waitForLine(/^#ControllerPlayerTut: SetSpeed/, 'the tutorial ride');
  const before = await page.evaluate(audioState);
  assert.ok(before.contexts.length > 0, 'the game made its audio context');
  assert.ok(before.contexts.every((s) => s !== 'running'), `no audio before a touch (${before.contexts})`);

  const screen = await page.evaluate('Module.vorloScreen');
  await page.touch(await page.cssPoint(screen.width / 2, screen.height / 2));
  const after = await until(async () => {
    const state = await page.evaluate(audioState);
    return state.contexts.every((s) => s === 'running') && state.playing > 0 ? state : null;
  }, 'the audio context to run and a source to play', 30000, 200);
  assert.ok(after.playing > 0);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('remote configuration from a server that allows the page is applied', async () => {
  const url = allowing.url + 'config.json';
  const page = await browser.newPage(server.url + `index.html?arg=--consent&arg=no&arg=--remote-config&arg=${encodeURIComponent(url)}`);
  await page.waitForLine(/^#ManagerRemoteConfig: Remote Config Retrieved\. Key rcAdsRanges$/, 'the configuration', 60000);
  assert.equal(page.lines.filter((l) => /not fetched/.test(l)).length, 0);
  await page.close();
});

test('remote configuration from a server that does not allow the page is logged as refused, and the game goes on', async () => {
  const url = refusing.url + 'config.json';
  const page = await browser.newPage(server.url + `index.html?arg=--consent&arg=no&arg=--remote-config&arg=${encodeURIComponent(url)}`);
  await page.waitForLine(/^#ManagerRemoteConfig: Remote configuration not fetched from .*refused by the browser/,
                         'the refusal', 60000);
  assert.ok(page.lines.some((l) => l.startsWith('#WebHttpClient: http://127.0.0.1:') && /refused/.test(l)));
  // The game goes on: a new player's tutorial ride starts.
  await page.waitForLine(/^#ControllerPlayerTut: SetSpeed/, 'the tutorial ride', 60000);
  assert.deepEqual(page.errors, []);
  await page.close();
});
