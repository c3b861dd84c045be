// The page in a real headless Chromium: it loads and draws the menu, the privacy prompt answers a touch, a new
// player's first ride starts, Play starts a ride, a touch on the jump button jumps, a run ends with its popup.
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
  userDataDir = mkdtempSync(join(tmpdir(), 'vorlo-play-'));
  browser = await launch({ userDataDir });
  page = await browser.newPage();
});

after(async () => {
  await browser?.close();
  server?.stop();
  if (userDataDir) rmSync(userDataDir, { recursive: true, force: true });
});

test('a new player: the menu draws, the privacy prompt takes a touch, the first ride starts', async () => {
  await page.navigate(server.url + 'index.html');
  await page.waitForLine(/^#Window: first frame shown/, 'the first frame');
  await page.waitForControl('ConsentNoButton');
  await sleep(500);  // the prompt's entrance
  const drawn = await page.canvasColours();
  assert.ok(drawn.colours > 200, `the menu is drawn (${drawn.colours} colours)`);
  assert.ok(drawn.darkShare < 0.5, `the menu is not mostly black (${Math.round(drawn.darkShare * 100)} %)`);

  await page.touchControl('ConsentNoButton');
  await page.waitForLine(/^#Consent: Personalised adverts and analytics: no$/, 'the answer');
  // A new player rides the tutorial first.
  await page.waitForLine(/^#ControllerPlayerTut: SetSpeed/, 'the tutorial ride');
  assert.deepEqual(page.errors, []);
});

test('Play starts a ride, the jump button jumps, a crash ends the run with its popup', async () => {
  await page.rideTheTutorialWithTheBot(server.url);
  const profile = await readProfile(page);
  assert.equal(profile.tutorial, '1');

  await page.navigate(server.url + 'index.html');
  await page.waitForLine(/^#Window: first frame shown/, 'the first frame');
  await page.touchControl('PlayButton');
  await page.waitForLine(/^#ControllerPlayerSP: SetSpeed: 16$/, 'the ride to start');

  // The jump button answers while the skater crosses: the jump sets the speed anew (more the fuller the gauge).
  await until(async () => {
    page.failIfStopped();
    const at = await page.control('JumpButton');
    if (!at) return false;
    const before = page.lines.length;
    await page.touch(await page.cssPoint(at.x, at.y), 30);
    await sleep(1000);
    return page.lines.slice(before).some((l) => /^#ControllerPlayerSP: SetSpeed: /.test(l));
  }, 'a jump', 90000, 100);

  // A finger held on the world in the air spins the skater; landing mid-spin crashes.
  const screen = await page.evaluate('Module.vorloScreen');
  const centre = await page.cssPoint(screen.width / 2, screen.height / 2);
  await until(async () => {
    page.failIfStopped();
    await page.touch(centre, 1500);
    return page.lines.some((l) => /^#ControllerPlayerSP: Single Player End/.test(l));
  }, 'the run to end', 120000, 300);
  const popup = await until(async () => {
    for (const name of ['ContinueButton', 'ReviveButton', 'ClaimButton', 'MenuButton']) {
      if (await page.control(name)) return name;
    }
    return null;
  }, 'the end popup', 30000, 200);
  assert.ok(popup, 'an end popup button is shown');
  assert.deepEqual(page.errors, []);
});
