// What a first visit costs (not a test: it reports). Serves web/dist the way `make play` does,
// opens the game in a fresh browser context (empty cache, no service worker yet) on emulated
// networks and reports the bytes moved up to the first drawn frame (as sent, and decoded) and the
// time from navigation to the first drawn frame. (The service worker registers after that frame;
// its copy of the build comes mostly from the browser's cache.)
//   node bench/first-visit.mjs [--scene airport] [--runs 3] [--url http://127.0.0.1:8080/]
// --url measures a server that is already running (another build, say) instead.
// Networks are Chrome DevTools' presets: "fast 3G" (1.44 Mbit/s down, 562.5 ms latency) and
// "4G" (8.1 Mbit/s down, 165 ms latency).
import { launchBrowser, startServer } from '../tests/harness.mjs';

const arg = (name, fallback) => {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const scene = arg('scene', 'airport');
const runs = Number(arg('runs', 3));
const given = arg('url');

const NETWORKS = {
  'fast 3G': { latency: 562.5, downloadThroughput: (1.6e6 / 8) * 0.9, uploadThroughput: (750e3 / 8) * 0.9 },
  '4G': { latency: 165, downloadThroughput: (9e6 / 8) * 0.9, uploadThroughput: (1.5e6 / 8) * 0.9 },
};

async function visit(browser, url, network) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  if (network) await cdp.send('Network.emulateNetworkConditions', { offline: false, ...network });
  const sent = new Map(), decoded = new Map(), encoding = new Map();
  cdp.on('Network.responseReceived', (e) => {
    const h = Object.fromEntries(Object.entries(e.response.headers).map(([k, v]) => [k.toLowerCase(), v]));
    encoding.set(e.requestId, h['content-encoding'] ?? 'identity');
  });
  cdp.on('Network.dataReceived', (e) => decoded.set(e.requestId, (decoded.get(e.requestId) ?? 0) + e.dataLength));
  cdp.on('Network.loadingFinished', (e) => sent.set(e.requestId, e.encodedDataLength));
  await page.goto(url);
  await page.waitForFunction(() => window.__tarmac?.ready || window.__tarmac?.error, null, { timeout: 120000 });
  const firstFrame = await page.evaluate(() => window.__tarmac.stats.firstFrameMs);
  const sum = (m) => [...m.values()].reduce((a, b) => a + b, 0);
  const result = { firstFrame, sent: sum(sent), decoded: sum(decoded), requests: sent.size, encodings: [...new Set(encoding.values())].join(', ') };
  await context.close();
  return result;
}

const server = given ? { url: given.endsWith('/') ? given : `${given}/`, stop: async () => {} } : await startServer();
const browser = await launchBrowser();
const kb = (n) => `${(n / 1024).toFixed(0)} KB`;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
try {
  const url = `${server.url}?scene=${scene}`;
  const plain = await visit(browser, url, null);
  console.log(`scene ${scene}, to the first frame: ${plain.requests} requests, ${kb(plain.decoded)} decoded, ${kb(plain.sent)} sent (encodings: ${plain.encodings})`);
  for (const [name, network] of Object.entries(NETWORKS)) {
    const times = [];
    for (let i = 0; i < runs; i++) times.push((await visit(browser, url, network)).firstFrame);
    console.log(`${name}: first frame ${(median(times) / 1000).toFixed(2)} s (median of ${runs}: ${times.map((t) => (t / 1000).toFixed(2)).join(' / ')})`);
  }
} finally {
  await browser.close();
  await server.stop();
}
