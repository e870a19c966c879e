// Start-up and frame times of the browser build in headless chromium (not a test: it reports).
//   node bench/frames.mjs [--scene airport] [--fixture showcase] [--planes 300] [--seconds 10]
// With --planes the airport starts from a save holding that many planes, spread over the nine
// levels (the fleet controller brings them back one per second per level). Figures: time from
// navigation to the first drawn frame, then per frame the core's tick, the view's export and
// decoding, and the drawing (three.js and the HTML UI), with the frame-rate limit lifted.
import { launchBrowser, serveFixtures, startServer } from '../tests/harness.mjs';

const arg = (name, fallback) => {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const fixture = arg('fixture');
const scene = arg('scene', fixture ? undefined : 'airport');
const planes = Number(arg('planes', 0));
const seconds = Number(arg('seconds', 10));
const width = Number(arg('width', 390)), height = Number(arg('height', 844));
const query = fixture ? `?fixture=${fixture}` : `?scene=${scene}`;

const stats = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const q = (p) => s[Math.min(s.length - 1, Math.floor(p * s.length))];
  return { mean: s.reduce((a, b) => a + b, 0) / s.length, p50: q(0.5), p95: q(0.95), max: s[s.length - 1] };
};
const fmt = (o) => `mean ${o.mean.toFixed(2)} ms, median ${o.p50.toFixed(2)}, p95 ${o.p95.toFixed(2)}, max ${o.max.toFixed(2)}`;

const server = await startServer();
const browser = await launchBrowser(['--disable-frame-rate-limit', '--disable-gpu-vsync']);
try {
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: 1, serviceWorkers: fixture ? 'block' : 'allow' });
  if (fixture) await serveFixtures(context);
  const page = await context.newPage();
  page.on('pageerror', (e) => console.error('page error:', e));
  const ready = () => page.waitForFunction(() => window.__tarmac?.ready || window.__tarmac?.error, null, { timeout: 60000 });

  // Start-up, cold (first visit) and warm (cached files).
  const startups = [];
  for (let i = 0; i < 3; i++) {
    if (i === 0) await page.goto(server.url + query);
    else await page.reload();
    await ready();
    startups.push(await page.evaluate(() => window.__tarmac.stats.firstFrameMs));
  }

  if (planes > 0) {
    const per = Math.ceil(planes / 9);
    await page.evaluate((n) => {
      for (let l = 1; l <= 9; l++) window.__tarmac.core.setSaved('PersistData', 'PersistData', `lvl${l}planes`, n, true);
    }, per);
    await page.reload();
    await ready();
    const count = () =>
      page.evaluate(() => window.__tarmac.lastView().renderers.filter((r) => /^(air)?plane\d*$/i.test(r.mesh)).length);
    const deadline = Date.now() + 180000;
    while ((await count()) < planes && Date.now() < deadline) await page.waitForTimeout(1000);
    console.log(`planes on the airport: ${await count()}`);
  }

  await page.evaluate(() => {
    for (const k of ['tickMs', 'viewMs', 'drawMs']) window.__tarmac.stats[k].length = 0;
  });
  const f0 = await page.evaluate(() => window.__tarmac.stats.frames);
  const t0 = Date.now();
  const tick = [], view = [], draw = [];
  while (Date.now() - t0 < seconds * 1000) {
    await page.waitForTimeout(1000);
    const s = await page.evaluate(() => {
      const st = window.__tarmac.stats;
      const out = { tick: [...st.tickMs], view: [...st.viewMs], draw: [...st.drawMs] };
      for (const k of ['tickMs', 'viewMs', 'drawMs']) st[k].length = 0;
      return out;
    });
    tick.push(...s.tick);
    view.push(...s.view);
    draw.push(...s.draw);
  }
  const frames = (await page.evaluate(() => window.__tarmac.stats.frames)) - f0;
  const sizes = await page.evaluate(() => {
    const v = window.__tarmac.lastView();
    return { renderers: v.renderers.length, trails: v.trails.length, texts: v.texts.length, ui: v.ui.length, bytes: window.__tarmac.core.viewText().length };
  });
  console.log(`scene ${fixture ?? scene} at ${width} x ${height}; view: ${JSON.stringify(sizes)}`);
  console.log(`first drawn frame: ${startups.map((x) => x.toFixed(0)).join(' / ')} ms after navigation (cold / warm / warm)`);
  console.log(`frames: ${frames} in ${seconds} s (${(frames / seconds).toFixed(1)} per second)`);
  console.log(`core tick: ${fmt(stats(tick))}`);
  console.log(`view export and decoding: ${fmt(stats(view))}`);
  console.log(`drawing (three.js + UI): ${fmt(stats(draw))}`);
} finally {
  await browser.close();
  await server.stop();
}
