// The page's assets come in packs (app/web/pack_assets.py, app/web/assets.js): the first frame waits for the first
// one only; the others come after it in the background, or at once when the game reads a file of one that has not
// come; a pack the host cannot give is logged, and the game goes on without its pictures.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { launch, serve, pageDir, repo, until } from './browser.mjs';

let server, losing, browser;

before(async () => {
  server = await serve(pageDir);
  losing = await serve(pageDir, ['--missing', 'skater_Purple.pack']);
  browser = await launch();
});

after(async () => {
  await browser?.close();
  server?.stop();
  losing?.stop();
});

// The Purple skater's helmet and shirt, and the Red one's: no other skater, map or control has these colours.
const purple = ['#7b2cbf', '#9d4edd'];
const red = ['#e63946', '#f25c66'];
const firstUses = (page, from = 0) => page.lines.slice(from).filter((l) => / fetched on first use of /.test(l));
const packStates = (page) => page.evaluate('Object.fromEntries(Module.vorloAssets.packs.map((p) => [p.name, p.state]))');

// A new player leaves the tutorial for the menu and opens the market, whose cards show every skater.
async function openMarket(page, idleMs = 0) {
  await page.touchControl('TutorialBackButton');
  await page.waitForControl('MarketButton');
  await sleep(idleMs);
  const opened = page.lines.length;
  await page.touchControl('MarketButton');
  await page.waitForControl('MarketCloseButton');
  await sleep(1500);  // the cards' entrance
  return opened;
}

async function colourCounts(page, colours) {
  return (await page.canvasColourCounts(colours, 10)).reduce((a, b) => a + b, 0);
}

test('the first frame waits for the first pack only; a skater of another is fetched when first shown, and drawn', async () => {
  const page = await browser.newPage(server.url + 'index.html?prefetch=0&arg=--consent&arg=no');
  await page.waitForLine(/^#Window: first frame shown/, 'the first frame');
  await page.waitForControl('TutorialBackButton');
  const requested = await page.evaluate(`performance.getEntriesByType('resource').map((e) => e.name)
    .filter((n) => n.endsWith('.pack')).map((n) => n.slice(n.lastIndexOf('/') + 1))`);
  assert.deepEqual(requested, ['first.pack'], 'only the first pack was fetched for the first frame');
  assert.deepEqual(firstUses(page), []);

  // The menu idles meanwhile, preparing the market's first opening: its pictures wait for their packs (fetched at
  // once only when drawn).
  const opened = await openMarket(page, 3000);
  // Each skater's pack was fetched as its card was first drawn; the maps' are still to come.
  const states = await packStates(page);
  for (const [name, state] of Object.entries(states)) {
    assert.equal(state, name === 'first' || name.startsWith('skater_') ? 'in' : 'waiting', name);
  }
  assert.equal(firstUses(page, opened).length, 11);
  assert.equal(firstUses(page).length, 11);
  assert.ok(firstUses(page).some((l) => /^\[page\] assets: skater_Purple fetched on first use of art\/skater\/Purple\//.test(l)));
  assert.ok(await colourCounts(page, purple) > 40, 'the Purple skater is drawn');
  assert.ok(await colourCounts(page, red) > 40, 'the Red skater is drawn');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the idle menu prepares the market\'s pictures once their packs have come, and fetches none itself', async () => {
  const page = await browser.newPage(server.url + 'index.html?prefetch=0&arg=--consent&arg=no');
  await page.waitForLine(/^#Window: first frame shown/, 'the first frame');
  await page.touchControl('TutorialBackButton');
  await page.waitForControl('MarketButton');
  // The cards' pictures of the skaters of later packs (the first one the preparing meets waits for its pack).
  const cards = `['Red', 'Yellow', 'White', 'Black', 'DarkBlue', 'Green', 'Orange', 'Pink', 'LightYellow', 'Blue', 'Purple']
    .map((s) => Module.vorloAssets.readsOf('art/skater/' + s + '/pose_01.png'))`;
  await sleep(2000);  // the menu idles: its preparing waits for the packs
  assert.deepEqual(firstUses(page), []);
  assert.deepEqual(await page.evaluate(cards), new Array(11).fill(0));
  const from = page.lines.length;
  await page.evaluate('Module.vorloAssets.fetchRest()');
  await page.waitForLine(/^\[page\] assets: background fetching done/, 'the background fetching', 60000, from);
  // The market's cards decoded ahead of its opening: their files read once their packs had come.
  await until(async () => (await page.evaluate(cards)).every((n) => n > 0), 'the cards to be prepared', 30000, 200);
  assert.deepEqual(firstUses(page), []);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('after the first frame every pack comes in the background, and no later use waits for one', async () => {
  const page = await browser.newPage(server.url + 'index.html?arg=--consent&arg=no');
  const shown = await page.waitForLine(/^#Window: first frame shown/, 'the first frame');
  const done = await page.waitForLine(/^\[page\] assets: background fetching done/, 'the background fetching', 60000);
  assert.ok(done > shown);
  assert.doesNotMatch(page.lines[done], /not fetched/);
  assert.ok(Object.values(await packStates(page)).every((s) => s === 'in'));

  // Every file reads in the page as the desktop build's (scripts/web packs build-test/assets); the skaters' poses,
  // paletted for the web, as pictures of the same size.
  const read = await page.evaluate(`(async () => {
    const files = [];
    (function walk(path) {
      FS.readdir(path).forEach((name) => {
        if (name === '.' || name === '..') return;
        const child = path + '/' + name;
        if (FS.isDir(FS.stat(child).mode)) walk(child); else files.push(child);
      });
    })('/assets');
    const hex = (b) => Array.from(new Uint8Array(b), (x) => x.toString(16).padStart(2, '0')).join('');
    return Promise.all(files.map(async (f) => { const bytes = FS.readFile(f);
      return [f.slice('/assets/'.length), hex(await crypto.subtle.digest('SHA-256', bytes)), hex(bytes.slice(0, 24))]; }));
  })()`);
  assert.ok(read.length > 300, `${read.length} files`);
  const desktop = join(repo, 'build-test', 'assets');
  for (const [path, hash, head] of read) {
    const bytes = readFileSync(join(desktop, path));
    if (path.startsWith('art/skater/')) {
      // The signature, the header chunk's length and name, the width and height.
      assert.equal(head, bytes.subarray(0, 24).toString('hex'), path);
    } else {
      assert.equal(hash, createHash('sha256').update(bytes).digest('hex'), path);
    }
  }
  await openMarket(page);
  assert.deepEqual(firstUses(page), []);
  assert.ok(await colourCounts(page, purple) > 40, 'the Purple skater is drawn');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a pack the host cannot give is logged, its pictures are left out, and the game goes on', async () => {
  const page = await browser.newPage(losing.url + 'index.html?arg=--consent&arg=no');
  await page.waitForLine(/^#Window: first frame shown/, 'the first frame');
  // Asked for twice in the background, then once more when the market first shows the skater.
  const done = await page.waitForLine(/^\[page\] assets: background fetching done/, 'the background fetching', 60000);
  assert.match(page.lines[done], /; not fetched: skater_Purple$/);
  assert.equal(page.lines.filter((l) => /^\[page\] assets: skater_Purple could not be fetched: HTTP 404$/.test(l)).length, 2);
  await page.evaluate('Module.vorloAssets.retryMs = 0');  // asked for again however soon
  await openMarket(page);
  await page.waitForLine(/^\[page\] assets: skater_Purple could not be fetched on first use of art\/skater\/Purple\/.*: HTTP 404$/,
                         'the failed first use');
  await page.waitForLine(/^#Texture: cannot decode \/assets\/art\/skater\/Purple\/pose_\d\d\.png; drawn transparent$/,
                         'the game\'s log of the picture');
  assert.ok(await colourCounts(page, purple) < 10, 'no Purple skater is drawn');
  assert.ok(await colourCounts(page, red) > 40, 'the Red skater is drawn');

  // The game goes on: the market closes and a ride starts.
  await page.touchControl('MarketCloseButton');
  const from = page.lines.length;
  await page.touchControl('PlayButton');
  await page.waitForLine(/SetSpeed: 16$/, 'the ride to start', 60000, from);
  assert.deepEqual(page.errors, []);
  await page.close();
});
