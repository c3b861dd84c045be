// The menu's promotion tile in the browser, where no video plays: the promoted game's picture from the
// cross-promotion configuration shows in the tile (its pixels checked), no video is fetched and none is logged
// as undecodable, and a tap on the tile opens the pictured game.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';
import { setTimeout as sleep } from 'node:timers/promises';
import { launch, serve, pageDir, until } from './browser.mjs';

let server, browser, page, userDataDir, configDir, promoServer;

// A picture of one colour as PNG bytes.
function solidPng(width, height, [r, g, b]) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xffffffff;
    for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const out = Buffer.alloc(body.length + 8);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(crc(body), body.length + 4);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;  // bits per channel
  header[9] = 2;  // RGB
  const rows = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) rows.set([r, g, b], y * (width * 3 + 1) + 1 + x * 3);
  }
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
                        chunk('IDAT', deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]);
}

before(async () => {
  server = await serve(pageDir);
  configDir = mkdtempSync(join(tmpdir(), 'vorlo-promo-'));
  promoServer = await serve(configDir, ['--cors']);
  writeFileSync(join(configDir, 'promo.png'), solidPng(96, 96, [255, 0, 255]));
  writeFileSync(join(configDir, 'promo.mp4'), 'a clip the page cannot play');
  const list = (url) => ({ urls: [promoServer.url + url], ids: { and: ['PromoGame'], ios: ['PromoGame'] } });
  writeFileSync(join(configDir, 'config.json'),
                JSON.stringify({ rcCrossPromote: { vids: list('promo.mp4'), pics: list('promo.png') } }));
  userDataDir = mkdtempSync(join(tmpdir(), 'vorlo-promo-browser-'));
  browser = await launch({ userDataDir });
  page = await browser.newPage();
  await page.rideTheTutorialWithTheBot(server.url, '&arg=--consent&arg=no');
});

after(async () => {
  await browser?.close();
  for (const s of [server, promoServer]) s?.stop();
  for (const dir of [userDataDir, configDir]) if (dir) rmSync(dir, { recursive: true, force: true });
});

// The share of the tile's middle (a square of the given screen pixels around its centre) that is the picture's
// magenta in a screenshot.
async function magentaShare(centre, side) {
  const { data } = await page.send('Page.captureScreenshot', { format: 'png' });
  const css = await page.cssPoint(centre.x, centre.y);
  const half = await page.evaluate(`(() => { const r = Module.canvas.getBoundingClientRect();
    return ${side / 2} * r.width / Module.vorloScreen.width; })()`);
  return page.evaluate(`(async () => { const img = new Image(); img.src = 'data:image/png;base64,${data}';
    await img.decode(); const c = document.createElement('canvas'); c.width = img.width; c.height = img.height;
    const g = c.getContext('2d'); g.drawImage(img, 0, 0); const ratio = img.width / window.innerWidth;
    const x0 = Math.round((${css.x} - ${half}) * ratio), y0 = Math.round((${css.y} - ${half}) * ratio);
    const side = Math.max(1, Math.round(2 * ${half} * ratio));
    const d = g.getImageData(x0, y0, side, side).data; let n = 0;
    for (let i = 0; i < d.length; i += 4) if (d[i] > 200 && d[i + 1] < 60 && d[i + 2] > 200) ++n;
    return n / (d.length / 4); })()`);
}

test('the promotion tile shows the promoted game\'s picture where no video plays, and its tap opens that game', async () => {
  const config = encodeURIComponent(promoServer.url + 'config.json');
  await page.navigate(server.url + `index.html?arg=--consent&arg=no&arg=--remote-config&arg=${config}`);
  await page.waitForLine(/^#ManagerCrossPromote: Videos do not play here: the tile shows the promoted game's picture$/,
                         'the promotion without videos', 60000);
  await page.waitForLine(/^#ManagerCrossPromote: Photo Downloaded: PromoGame$/, 'the picture', 60000);
  // The tile rises in with the menu: its centre stands still, then shows the picture.
  let last = null;
  const tile = await until(async () => {
    page.failIfStopped();
    const now = await page.control('CrossPromoteVideo');
    const still = now && last && Math.abs(now.x - last.x) < 0.5 && Math.abs(now.y - last.y) < 0.5;
    last = now;
    return still ? now : null;
  }, 'the promotion tile to stand still', 60000, 250);
  await sleep(300);
  // The picture is 192 of the menu's 1080 units wide: a square of a tenth of the screen's width lies inside it.
  const share = await magentaShare(tile, (await page.evaluate('Module.vorloScreen.width')) / 10);
  assert.ok(share > 0.9, `the tile's middle shows the picture (${Math.round(share * 100)} % of it magenta)`);
  assert.equal(page.lines.filter((l) => /Video Downloaded|does not decode|No promotional video|#VideoPlayer/.test(l)).length, 0,
               'no video fetched, none logged as undecodable');

  // The store page opens in a new tab (window.open, kept here instead).
  await page.evaluate('window.open = (address) => { window.vorloOpened = address; return null; }');
  await page.touch(await page.cssPoint(tile.x, tile.y));
  const opened = await until(() => page.evaluate('window.vorloOpened'), 'the pictured game opened', 30000, 100);
  assert.match(opened, /[?&]id=com\.Quarvel\.PromoGame$/);
  assert.deepEqual(page.errors, []);
});
