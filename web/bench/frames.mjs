// Start-up and frame times of the browser build in headless chromium (not a test: it reports).
//   node bench/frames.mjs [--scene airport] [--fixture showcase] [--planes 300,1000] [--seconds 10]
//                         [--json FILE] [--dist DIR]
// With --planes the airport starts from a save holding that many planes, spread over the nine
// levels, with every road, the helipad and every gate bought (the fleet controller brings the
// planes back one per second per level), once per count.
// Figures: time from navigation to the first drawn frame, then per frame the core's tick, the
// view's export and decoding, and the drawing (three.js and the HTML UI), with the frame-rate limit
// lifted; and the page's JavaScript heap over the measured seconds (garbage collected once at the
// start, then sampled every second without collecting: a page that allocates nothing per frame
// stays flat; the frames' times are read from the page only as often as its record of the last
// 240 frames needs). --json writes the figures to FILE as well; --dist serves another build of the page
// than web/dist (to set two builds side by side).
import { writeFileSync } from 'node:fs';
import { launchBrowser, serveFixtures, startServer } from '../tests/harness.mjs';
import { PLANE_ROLE, fillAirport } from './fleet.mjs';

const arg = (name, fallback) => {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const fixture = arg('fixture');
const scene = arg('scene', fixture ? undefined : 'airport');
const planeCounts = String(arg('planes', '0')).split(',').map(Number);
const seconds = Number(arg('seconds', 10));
const width = Number(arg('width', 390)), height = Number(arg('height', 844));
const jsonFile = arg('json');
const dist = arg('dist');
const query = fixture ? `?fixture=${fixture}` : `?scene=${scene}`;

const stats = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const q = (p) => s[Math.min(s.length - 1, Math.floor(p * s.length))];
  return { mean: s.reduce((a, b) => a + b, 0) / s.length, p50: q(0.5), p95: q(0.95), max: s[s.length - 1] };
};
const fmt = (o) => `mean ${o.mean.toFixed(3)} ms, median ${o.p50.toFixed(3)}, p95 ${o.p95.toFixed(3)}, max ${o.max.toFixed(3)}`;
const round = (o) => Object.fromEntries(Object.entries(o).map(([k, v]) => [k, Number(v.toFixed(4))]));

const server = await startServer(dist ? { dir: dist } : {});
const browser = await launchBrowser(['--disable-frame-rate-limit', '--disable-gpu-vsync']);
const report = { scene: fixture ?? scene, width, height, seconds, runs: [] };
try {
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: 1, serviceWorkers: fixture ? 'block' : 'allow' });
  if (fixture) await serveFixtures(context);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  page.on('pageerror', (e) => console.error('page error:', e));
  const ready = () => page.waitForFunction(() => window.__tarmac?.ready || window.__tarmac?.error, null, { timeout: 60000 });
  const heapUsed = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    return metrics.find((m) => m.name === 'JSHeapUsedSize').value;
  };

  // Start-up, cold (first visit) and warm (cached files).
  const startups = [];
  for (let i = 0; i < 3; i++) {
    if (i === 0) await page.goto(server.url + query);
    else await page.reload();
    await ready();
    startups.push(await page.evaluate(() => window.__tarmac.stats.firstFrameMs));
  }
  console.log(`scene ${report.scene} at ${width} x ${height}`);
  console.log(`first drawn frame: ${startups.map((x) => x.toFixed(0)).join(' / ')} ms after navigation (cold / warm / warm)`);
  report.firstFrameMs = startups;

  for (const planes of planeCounts) {
    if (planes > 0) await fillAirport(page, planes, ready);
    // The frame rate, roughly, to know how often the frames' times must be read.
    const rate0 = await page.evaluate(() => window.__tarmac.stats.frames);
    await page.waitForTimeout(1000);
    const rate = Math.max(1, (await page.evaluate(() => window.__tarmac.stats.frames)) - rate0);
    await page.evaluate(() => {
      for (const k of ['tickMs', 'viewMs', 'drawMs']) window.__tarmac.stats[k].length = 0;
    });
    // The heap: collected once, then sampled each second (through the debugging protocol, which
    // makes nothing in the page) while the frames run untouched.
    await cdp.send('HeapProfiler.collectGarbage');
    const f0 = await page.evaluate(() => window.__tarmac.stats.frames);
    const heap = [await heapUsed()];
    const tick = [], view = [], draw = [];
    // The page keeps the last 240 frames: they are read before they roll over, and no more often
    // (reading them makes objects in the page, which the heap would count).
    const readFrames = async () => {
      const got = await page.evaluate(() => {
        const st = window.__tarmac.stats;
        const out = { tick: st.tickMs.slice(), view: st.viewMs.slice(), draw: st.drawMs.slice() };
        for (const k of ['tickMs', 'viewMs', 'drawMs']) st[k].length = 0;
        return out;
      });
      tick.push(...got.tick);
      view.push(...got.view);
      draw.push(...got.draw);
    };
    for (let s = 0, unread = 0; s < seconds; s++) {
      await page.waitForTimeout(1000);
      heap.push(await heapUsed());
      if (++unread * rate * 1.5 >= 200) {
        unread = 0;
        await readFrames();
      }
    }
    await readFrames();
    const frames = (await page.evaluate(() => window.__tarmac.stats.frames)) - f0;
    const sizes = await page.evaluate((role) => {
      const v = window.__tarmac.lastView();
      return {
        planes: v.renderers.filter((r) => r.role === role).length,
        renderers: v.renderers.length,
        trails: v.trails.length,
        texts: v.texts.length,
        ui: v.ui.length,
        jsonBytes: window.__tarmac.core.viewText().length,
      };
    }, PLANE_ROLE);
    const total = tick.map((t, i) => t + view[i] + draw[i]);
    // The view's export and decoding again, 200 times in a row (warm caches, no drawing between).
    const viewLoopMs = await page.evaluate(() => {
      const core = window.__tarmac.core, n = 200, t0 = performance.now();
      for (let i = 0; i < n; i++) core.view();
      return (performance.now() - t0) / n;
    });
    const run = {
      planes,
      view: sizes,
      frames,
      framesPerSecond: frames / seconds,
      tickMs: round(stats(tick)),
      viewMs: round(stats(view)),
      drawMs: round(stats(draw)),
      javascriptMs: round(stats(total)),
      viewLoopMs: Number(viewLoopMs.toFixed(4)),
      heapBytes: heap,
      heapGrowthBytesPerSecond: (heap[heap.length - 1] - heap[0]) / seconds,
    };
    report.runs.push(run);
    console.log(`\n${planes} planes asked; view: ${JSON.stringify(sizes)}`);
    console.log(`frames: ${frames} in ${seconds} s (${run.framesPerSecond.toFixed(1)} per second)`);
    console.log(`core tick: ${fmt(run.tickMs)}`);
    console.log(`view export and decoding: ${fmt(run.viewMs)}`);
    console.log(`drawing (three.js + UI): ${fmt(run.drawMs)}`);
    console.log(`JavaScript per frame (all three): ${fmt(run.javascriptMs)}`);
    console.log(`view export and decoding, 200 in a row: ${run.viewLoopMs.toFixed(3)} ms each`);
    console.log(`heap: ${heap.map((b) => (b / 1048576).toFixed(2)).join(' ')} MB (${(run.heapGrowthBytesPerSecond / 1024).toFixed(1)} KB/s)`);
  }
  if (jsonFile) writeFileSync(jsonFile, JSON.stringify(report, null, 2) + '\n');
} finally {
  await browser.close();
  await server.stop();
}
