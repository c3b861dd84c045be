// Measures the page against its goals (scripts/web --measure): the sizes of its files as served (gzip twins) and what
// the first frame waits for (counted from the files, and as the browser fetched it), the first frame in headless
// Chromium from navigation, the frames of an empty page for 60 s (the control: what this machine's load leaves of the
// page's frames), the frames of 60 s of the bot's play in a window as the page draws it and drawn through WebGL
// (software here), the game's part of each frame, and the wasm heap after it. Prints; writes nothing.
// VORLO_WEB_MEASURE_SECONDS shortens the runs.
import { existsSync, readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import os from 'node:os';
import { launch, serve, pageDir } from './browser.mjs';

const mb = (bytes) => (bytes / 1e6).toFixed(2) + ' MB';
// Every file of the page as served: its .gz twin where there is one (tests/web/serve.py sends that), else itself.
function pageFiles(dir, prefix = '') {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) return pageFiles(path, prefix + name + '/');
    if (name.endsWith('.gz')) return [];
    const twin = existsSync(path + '.gz') ? statSync(path + '.gz').size : 0;
    return [{ name: prefix + name, size: statSync(path).size, served: twin || statSync(path).size }];
  });
}
const files = pageFiles(pageDir);
const sum = (list, key) => list.reduce((a, f) => a + f[key], 0);
// What the first frame waits for: the page, its script, workers and wasm, the asset index and the first pack.
const isFirst = (f) => !f.name.startsWith('assets/') || f.name === 'assets/index.json' || f.name === 'assets/first.pack';
const first = files.filter(isFirst), later = files.filter((f) => !isFirst(f));
const rows = first.map((f) => `| ${f.name} | ${mb(f.size)} | ${mb(f.served)} |`);
rows.push(`| assets/*.pack, the other ${later.length} | ${mb(sum(later, 'size'))} | ${mb(sum(later, 'served'))} |`);
console.log('| file | size | as served |\n|---|---|---|\n' + rows.join('\n') +
            `\n| first frame's | ${mb(sum(first, 'size'))} | ${mb(sum(first, 'served'))} |` +
            `\n| all | ${mb(sum(files, 'size'))} | ${mb(sum(files, 'served'))} |`);
const goal = (what, bytes, most) => `${what} ${mb(bytes)} (goal <= ${mb(most)}: ${bytes <= most ? 'met' : 'NOT met'})`;
console.log(goal('what the first frame waits for', sum(first, 'served'), 4e6) + '; ' +
            goal('the whole game', sum(files, 'served'), 8e6));

const server = await serve(pageDir);
const browser = await launch();
const seconds = Number(process.env.VORLO_WEB_MEASURE_SECONDS || 60);
// More of the game's arguments for the ride (VORLO_WEB_MEASURE_ARGS="--screen 720x1280"), one word each.
const extraArgs = (process.env.VORLO_WEB_MEASURE_ARGS || '').split(/\s+/).filter(Boolean)
  .map((a) => '&arg=' + encodeURIComponent(a)).join('');
const countFrames = `(() => { window.vorloFrames = []; let last = performance.now();
  const tick = (now) => { window.vorloFrames.push(now - last); last = now; requestAnimationFrame(tick); };
  requestAnimationFrame(tick); })()`;
const quantile = (sorted, q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
function frameSummary(frames) {
  const sorted = [...frames].sort((a, b) => a - b);
  const mean = frames.reduce((a, b) => a + b, 0) / frames.length;
  const late = frames.filter((f) => f > 16.7 * 1.5).length;
  return `${frames.length} frames, ${(1000 / mean).toFixed(1)} a second, median ${quantile(sorted, 0.5).toFixed(1)} ms, ` +
         `p95 ${quantile(sorted, 0.95).toFixed(1)} ms, p99 ${quantile(sorted, 0.99).toFixed(1)} ms, ` +
         `worst ${sorted[sorted.length - 1].toFixed(1)} ms, ${late} over 25 ms`;
}
// The ride's goal: 60 frames a second held, the 95th percentile frame within a 60 Hz frame.
function rideGoal(frames) {
  const sorted = [...frames].sort((a, b) => a - b);
  const perSecond = 1000 / (frames.reduce((a, b) => a + b, 0) / frames.length);
  const met = perSecond >= 59.5 && quantile(sorted, 0.95) <= 16.7 + 0.2;
  return met ? 'goal met (60 a second, p95 <= 16.7 ms)' : 'goal NOT met (60 a second, p95 <= 16.7 ms)';
}
function workSummary(work) {
  const sorted = [...work].sort((a, b) => a - b);
  const mean = work.reduce((a, b) => a + b, 0) / work.length;
  return `mean ${mean.toFixed(1)} ms, median ${quantile(sorted, 0.5).toFixed(1)} ms, p95 ${quantile(sorted, 0.95).toFixed(1)} ms, ` +
         `worst ${sorted[sorted.length - 1].toFixed(1)} ms`;
}
try {
  // First frame: three loads of a known profile (the first visit's prompt), from navigation to the game's line.
  const firsts = [], waited = [], onFirstUse = [];
  for (let i = 0; i < 3; ++i) {
    const page = await browser.newPage();
    await page.navigate(server.url + 'index.html');
    const at = await page.waitForLine(/^#Window: first frame shown/, 'the first frame');
    const start = await page.evaluate('performance.timeOrigin');
    firsts.push(page.stamps[at] - start);
    // What the browser fetched before the first frame (bodies as sent), and whether the game waited for a pack.
    const fetched = await page.evaluate(`(() => { const nav = performance.getEntriesByType('navigation')[0];
      return [nav, ...performance.getEntriesByType('resource')].filter((e) => e.startTime < ${firsts[i]})
        .reduce((a, e) => a + e.encodedBodySize, 0); })()`);
    waited.push(fetched);
    onFirstUse.push(page.lines.slice(0, at).filter((l) => / fetched on first use of /.test(l)).length);
    await page.close();
  }
  firsts.sort((a, b) => a - b);
  console.log(`first frame from navigation: ${firsts.map((t) => Math.round(t) + ' ms').join(', ')} (median ${Math.round(firsts[1])} ms)`);
  console.log(`fetched before it: ${waited.map(mb).join(', ')} (packs fetched on first use before it: ${onFirstUse.join(', ')})`);

  // The frames of an empty page (only an animation callback) for as long under the same machine: what the page's
  // frames can be at best on this machine now. The game's figure beside it shows what is the game's.
  const control = await browser.newPage();
  await control.navigate('about:blank');
  const controlLoad = os.loadavg()[0];
  await control.evaluate(countFrames);
  await sleep(seconds * 1000);
  const controlFrames = await control.evaluate('window.vorloFrames.slice(1)');
  await control.close();
  console.log(`control, an empty page's animation frames for ${seconds} s (load ${controlLoad.toFixed(1)}-${os.loadavg()[0].toFixed(1)}): ` +
              frameSummary(controlFrames));

  // The bot rides for `seconds` in a window, drawn as the page chooses here (the game's own drawing put into a 2D
  // canvas on a machine whose WebGL runs on the CPU), then drawn through WebGL for comparison; the page's animation
  // frames are timed meanwhile, and so is the game's own part of each (the browser's call into the game's frame).
  for (const drawing of ['', 'webgl']) {
    const page = await browser.newPage();
    await page.navigate(server.url + 'index.html?arg=--autoplay&arg=--consent&arg=no&arg=--seed&arg=5' + extraArgs +
                        (drawing ? '&drawing=' + drawing : ''));
    await page.waitForLine(/^#Window: first frame shown/, 'the first frame');
    const load = os.loadavg()[0];
    await page.evaluate(countFrames);
    await page.evaluate(`(() => { window.vorloWork = []; const run = Browser.mainLoop.runIter;
      Browser.mainLoop.runIter = function (f) { const t = performance.now(); run.call(this, f);
        window.vorloWork.push(performance.now() - t); }; })()`);
    await sleep(seconds * 1000);
    const frames = await page.evaluate('window.vorloFrames.slice(1)');
    const work = await page.evaluate('window.vorloWork.slice(1)');
    const heap = await page.evaluate('wasmMemory.buffer.byteLength');
    const runs = page.lines.filter((l) => l.startsWith('#AutoplayBot: Run ended')).length;
    const renderer = (page.lines.find((l) => l.startsWith('#Graphics: renderer')) || '').replace(/^#Graphics: /, '');
    console.log(`${seconds} s of autoplay, ${renderer} (${runs} runs ended; load ${load.toFixed(1)}-${os.loadavg()[0].toFixed(1)}): ` +
                frameSummary(frames) + '; ' + rideGoal(frames));
    console.log(`  the game's part of each frame: ${workSummary(work)}; the wasm heap after it: ${mb(heap)}`);
    if (page.errors.length) console.log('  errors: ' + page.errors.join('; '));
    await page.close();
  }
} finally {
  await browser.close();
  server.stop();
}
