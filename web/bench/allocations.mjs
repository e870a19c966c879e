// What the page's JavaScript makes per frame, in headless chromium (not a test: it reports).
//   node bench/allocations.mjs [--scene airport] [--planes 300] [--seconds 10] [--top 25] [--dist DIR] [--json FILE]
//                              [--optimised]
// With --planes the airport is filled as for bench/frames.mjs. Then, for the measured seconds, a
// sampling heap profile (one sample every 256 bytes made, objects collected since counted too):
// the bytes made per frame in all, and the functions that made the most with their callers.
// Read the names in a build made without minifying (`npx vite build --minify false --outDir
// DIR`, then --dist DIR); the totals hold for any build, and the share made inside three.js's
// renderer (below `WebGLRenderer`'s methods) is told apart only where the names are readable.
// --optimised stands in for a phone: V8 moves code to its optimising tiers after a fortieth of
// the calls it waits for by default, and the page plays a minute before the profile. At this
// machine's 3 frames a second, what runs once a frame otherwise stays in V8's first tiers, where
// every fraction it works out is a number on the heap; at 60 frames a second it is optimised
// within the first minute. What is left with it is what optimised code still makes.
import { writeFileSync } from 'node:fs';
import { launchBrowser, startServer } from '../tests/harness.mjs';
import { fillAirport } from './fleet.mjs';

const arg = (name, fallback) => {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const scene = arg('scene', 'airport');
const planes = Number(arg('planes', 0));
const seconds = Number(arg('seconds', 10));
const top = Number(arg('top', 25));
const dist = arg('dist');
const jsonFile = arg('json');
const optimised = process.argv.includes('--optimised');

const server = await startServer(dist ? { dir: dist } : {});
const tiers = optimised ? ['--js-flags=--invocation-count-for-maglev=10 --invocation-count-for-turbofan=75'] : [];
const browser = await launchBrowser(['--disable-frame-rate-limit', '--disable-gpu-vsync', ...tiers]);
try {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 1, serviceWorkers: 'block' });
  const page = await context.newPage();
  page.on('pageerror', (e) => console.error('page error:', e));
  const ready = () => page.waitForFunction(() => window.__tarmac?.ready || window.__tarmac?.error, null, { timeout: 60000 });
  await page.goto(`${server.url}?scene=${scene}`);
  await ready();
  if (planes > 0) await fillAirport(page, planes, ready);
  if (optimised) await page.waitForTimeout(60000);
  const cdp = await context.newCDPSession(page);
  await cdp.send('HeapProfiler.enable');
  await cdp.send('HeapProfiler.collectGarbage');
  const f0 = await page.evaluate(() => window.__tarmac.stats.frames);
  await cdp.send('HeapProfiler.startSampling', {
    samplingInterval: 256, includeObjectsCollectedByMajorGC: true, includeObjectsCollectedByMinorGC: true,
  });
  await page.waitForTimeout(seconds * 1000);
  const { profile } = await cdp.send('HeapProfiler.stopSampling');
  const frames = Math.max(1, (await page.evaluate(() => window.__tarmac.stats.frames)) - f0);
  // Bytes by the function that made them, with its three nearest callers.
  const where = (n) => `${n.callFrame.functionName || '(anonymous)'} ${n.callFrame.url.split('/').pop()}:${n.callFrame.lineNumber + 1}`;
  const made = new Map();
  let total = 0, inRenderer = 0;
  const walk = (n, stack, renderer) => {
    const here = [where(n), ...stack];
    const inside = renderer || n.callFrame.functionName.startsWith('WebGLRenderer.');
    if (n.selfSize) {
      const key = here.slice(0, 4).join(' < ');
      made.set(key, (made.get(key) ?? 0) + n.selfSize);
      total += n.selfSize;
      if (inside) inRenderer += n.selfSize;
    }
    for (const c of n.children) walk(c, here, inside);
  };
  walk(profile.head, [], false);
  const perFrame = (b) => Math.round(b / frames);
  const list = [...made].sort((a, b) => b[1] - a[1]).slice(0, top).map(([at, b]) => ({ bytesPerFrame: perFrame(b), at }));
  const planesShown = planes > 0 ? await page.evaluate(() => window.__tarmac.lastView().renderers.filter((r) => r.role === 1).length) : 0;
  console.log(`scene ${scene}${planes ? `, ${planesShown} planes` : ''}: ${frames} frames in ${seconds} s`);
  console.log(`made: ${perFrame(total)} bytes a frame (${(total / 1024 / seconds).toFixed(1)} KB/s)${optimised ? ', optimised tiers' : ''}`);
  console.log(`inside three.js's renderer: ${perFrame(inRenderer)} bytes a frame`);
  for (const l of list) console.log(`${String(l.bytesPerFrame).padStart(8)} B/frame  ${l.at}`);
  if (jsonFile) writeFileSync(jsonFile, JSON.stringify({ scene, planes: planesShown, seconds, frames, optimised, bytesPerFrame: perFrame(total), rendererBytesPerFrame: perFrame(inRenderer), top: list }, null, 2) + '\n');
} finally {
  await browser.close();
  await server.stop();
}
