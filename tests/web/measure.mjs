// Measures the page against its goals (scripts/web --measure): the sizes of its files as served (gzip), the first
// frame in headless Chromium from navigation, the frames of 60 s of the bot's play in a window (software WebGL), and
// the wasm heap after it. Prints a table; writes nothing.
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { launch, serve, pageDir } from './browser.mjs';

const mb = (bytes) => (bytes / 1e6).toFixed(2) + ' MB';
const files = readdirSync(pageDir).filter((f) => !f.endsWith('.gz') && statSync(join(pageDir, f)).isFile());
let raw = 0, served = 0;
const rows = [];
for (const f of files) {
  const data = readFileSync(join(pageDir, f));
  const gz = gzipSync(data, { level: 9 }).length;
  raw += data.length;
  served += gz;
  rows.push(`| ${f} | ${mb(data.length)} | ${mb(gz)} |`);
}
console.log('| file | size | gzip -9 (as served) |\n|---|---|---|\n' + rows.join('\n') + `\n| all | ${mb(raw)} | ${mb(served)} |`);

const server = await serve(pageDir);
const browser = await launch();
const seconds = Number(process.env.VORLO_WEB_MEASURE_SECONDS || 60);
try {
  // First frame: three loads of a known profile (the first visit's prompt), from navigation to the game's line.
  const firsts = [];
  for (let i = 0; i < 3; ++i) {
    const page = await browser.newPage();
    await page.navigate(server.url + 'index.html');
    const at = await page.waitForLine(/^#Window: first frame shown/, 'the first frame');
    const start = await page.evaluate('performance.timeOrigin');
    firsts.push(page.stamps[at] - start);
    await page.close();
  }
  firsts.sort((a, b) => a - b);
  console.log(`first frame from navigation: ${firsts.map((t) => Math.round(t) + ' ms').join(', ')} (median ${Math.round(firsts[1])} ms)`);

  // The bot rides for `seconds` in a window; the page's animation frames are timed meanwhile.
  const page = await browser.newPage();
  await page.navigate(server.url + 'index.html?arg=--autoplay&arg=--consent&arg=no&arg=--seed&arg=5');
  await page.waitForLine(/^#Window: first frame shown/, 'the first frame');
  await page.evaluate(`(() => { window.vorloFrames = []; let last = performance.now();
    const tick = (now) => { window.vorloFrames.push(now - last); last = now; requestAnimationFrame(tick); };
    requestAnimationFrame(tick); })()`);
  await sleep(seconds * 1000);
  const frames = await page.evaluate('window.vorloFrames.slice(1)');
  const heap = await page.evaluate('wasmMemory.buffer.byteLength');
  const runs = page.lines.filter((l) => l.startsWith('#AutoplayBot: Run ended')).length;
  frames.sort((a, b) => a - b);
  const p = (q) => frames[Math.min(frames.length - 1, Math.floor(q * frames.length))];
  const mean = frames.reduce((a, b) => a + b, 0) / frames.length;
  console.log(`${seconds} s of autoplay (${runs} runs ended): ${frames.length} frames, ${(1000 / mean).toFixed(1)} a second, ` +
              `median ${p(0.5).toFixed(1)} ms, p95 ${p(0.95).toFixed(1)} ms, worst ${frames[frames.length - 1].toFixed(1)} ms`);
  console.log(`wasm heap after it: ${mb(heap)}`);
  if (page.errors.length) console.log('errors: ' + page.errors.join('; '));
} finally {
  await browser.close();
  server.stop();
}
