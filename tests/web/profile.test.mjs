// The profile in the page's IndexedDB: a reload keeps coins, level, skaters and the privacy answer; a tab closed
// right after a purchase keeps the purchase.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, serve, pageDir } from './browser.mjs';
import { readProfile } from './profile.mjs';

let server, browser, userDataDir;

before(async () => {
  server = await serve(pageDir);
  userDataDir = mkdtempSync(join(tmpdir(), 'vorlo-profile-'));
  browser = await launch({ userDataDir });
});

after(async () => {
  await browser?.close();
  server?.stop();
  if (userDataDir) rmSync(userDataDir, { recursive: true, force: true });
});

test('a reload keeps coins, level, skaters and the privacy answer', async () => {
  const page = await browser.newPage();
  // The bot plays the tutorial and two levels (headless: fast), buying skaters between runs.
  await page.navigate(server.url + 'index.html?arg=--headless&arg=--autoplay&arg=--runs&arg=3&arg=--consent&arg=no');
  await page.waitForLine(/^\[page\] the game ended with code 0$/, 'the bot to play', 180000);
  await page.waitForLine(/^\[page\] profile written to IndexedDB/, 'the last write');
  const before = await readProfile(page);
  assert.notEqual(before.coin, '500', 'the bot earned or spent coins');
  assert.ok(Number(before.level) > 1, 'the bot passed a level');

  await page.navigate(server.url + 'index.html');  // the page again, as the player opens it
  await page.waitForLine(/^#Window: first frame shown/, 'the first frame after the reload');
  const after = await readProfile(page);
  for (const key of ['coin', 'level', 'skates', 'skater', 'tutorial', 'totalTrophy']) {
    assert.equal(after[key], before[key], key);
  }
  // The privacy answer: no prompt again, the menu takes the touches.
  await page.waitForControl('PlayButton');
  assert.equal(await page.control('ConsentNoButton'), null, 'the privacy prompt is not asked again');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a tab closed right after a purchase keeps the purchase', async () => {
  // A profile of its own (another folder of the page's storage): a new player who has done the tutorial.
  const folder = '/profile/Shop';
  const page = await browser.newPage();
  await page.navigate(server.url + `index.html?arg=--headless&arg=--autoplay&arg=--runs&arg=1&arg=--consent&arg=no&arg=--data-dir&arg=${folder}`);
  await page.waitForLine(/^\[page\] the game ended with code 0$/, 'the bot to play the tutorial', 180000);
  await page.waitForLine(/^\[page\] profile written to IndexedDB/, 'the last write');
  await page.navigate(server.url + `index.html?arg=--data-dir&arg=${folder}`);
  await page.waitForLine(/^#Window: first frame shown/, 'the first frame');
  const profile = await readProfile(page, folder);
  const owned = JSON.parse(profile.skates).items;
  // The skaters' prices by id (the market's table): the first one not owned that the coins buy.
  const prices = [0, 500, 500, 1000, 2000, 3000, 5000, 7500, 10000, 11000, 12500, 15000];
  const bought = prices.findIndex((price, id) => !owned.includes(id) && price <= Number(profile.coin));
  assert.ok(bought > 0, `a skater the ${profile.coin} coins buy`);
  await page.touchControl('MarketButton');
  await page.touchControl(`MarketCard${bought}`);
  const from = page.lines.length;
  await page.touchControl('BuyButton');
  await page.waitForLine(new RegExp(`^#Market: Buying Skater: ${bought}$`), 'the purchase', 30000, from);
  await page.close();  // at once: no wait for the write's acknowledgement

  const next = await browser.newPage(server.url + `index.html?arg=--data-dir&arg=${folder}`);
  await next.waitForLine(/^#Window: first frame shown/, 'the first frame of the next tab');
  const items = JSON.parse((await readProfile(next, folder)).skates).items;
  assert.ok(items.includes(bought), `skater ${bought} is still owned (${items})`);
  await next.close();
});
