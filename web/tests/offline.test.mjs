// Installing and playing offline: the built game is installable (the browser's own check finds
// nothing missing), the files are sent precompressed, a game opened once starts again and plays
// with the network off, and a new build replaces the old one whole on the next start.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { chromium } from 'playwright-core';
import { PHONE, WEB, findChromium, money, startServer, useBrowser, waitGame, waitReady } from './harness.mjs';

const env = useBrowser();

/** Waits until the page's service worker has kept the build and is active. */
const workerReady = (page) =>
  page.evaluate(async () => {
    const r = await navigator.serviceWorker.ready;
    return r.active?.state;
  });

test('the files are sent precompressed, and cached by name only where the name changes with the content', async () => {
  const files = readdirSync(path.join(WEB, 'dist', 'assets'));
  const wasm = files.find((f) => f.endsWith('.wasm'));
  for (const [encoding, ext] of [['br', '.br'], ['gzip', '.gz']]) {
    const r = await fetch(new URL(`assets/${wasm}`, env.server.url), { headers: { 'accept-encoding': encoding } });
    assert.equal(r.headers.get('content-encoding'), encoding);
    assert.equal(r.headers.get('content-type'), 'application/wasm');
    assert.equal(Number(r.headers.get('content-length')), readFileSync(path.join(WEB, 'dist', 'assets', wasm + ext)).length);
    assert.match(r.headers.get('cache-control'), /immutable/);
    await r.arrayBuffer();
  }
  const page = await fetch(env.server.url, { headers: { 'accept-encoding': 'br' } });
  assert.equal(page.headers.get('content-encoding'), 'br');
  assert.equal(page.headers.get('cache-control'), 'no-cache', 'the page is checked again on every visit');
  const plain = await fetch(new URL('sw.js', env.server.url), { headers: { 'accept-encoding': 'identity' } });
  assert.equal(plain.headers.get('content-encoding'), null);
  assert.match(await plain.text(), /precache/i);
});

test('the game is installable: portrait, with its colours and icons', async () => {
  const manifest = await (await fetch(new URL('manifest.webmanifest', env.server.url))).json();
  assert.equal(manifest.orientation, 'portrait');
  assert.equal(manifest.display, 'standalone');
  assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/i);
  assert.match(manifest.background_color, /^#[0-9a-f]{6}$/i);
  assert.deepEqual(manifest.icons.map((i) => i.purpose).sort(), ['any', 'maskable']);
  // The browser's own check, in a profile of its own (it never installs from a private one).
  const profile = mkdtempSync(path.join(os.tmpdir(), 'tarmac-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(),
    headless: true,
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
           ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])],
    ...PHONE,
  });
  try {
    const page = await context.newPage();
    await page.goto(env.server.url);
    await waitReady(page);
    assert.equal(await workerReady(page), 'activated');
    const cdp = await context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
});

test('once opened, the game starts and plays with the network off', async () => {
  const context = await env.browser.newContext(PHONE);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(env.server.url + '?scene=airport');
  await waitReady(page);
  assert.equal(await workerReady(page), 'activated');
  assert.equal(await page.evaluate(() => window.__tarmac.core.setSaved('PersistData', 'PersistData', 'money', 500)), '');
  await context.setOffline(true);
  try {
    await page.reload();
    await waitReady(page);
    assert.equal(await page.evaluate(() => !!navigator.serviceWorker.controller), true, 'served by the worker');
    assert.equal(await page.evaluate(() => navigator.onLine), false);
    assert.ok((await money(page)) >= 500, 'the saved game, offline');
    // A purchase: the plane button's price goes up.
    const add = page.locator('button[data-action~="AddPlane"]');
    const price = async () => Number((await add.innerText()).match(/\$(\d+)/)[1]);
    const before = await price();
    await add.tap();
    await page.waitForFunction((p) => Number(document.querySelector('button[data-action~="AddPlane"]').innerText.match(/\$(\d+)/)[1]) > p, before, { timeout: 20000 });
    // Another scene's address starts offline too.
    await page.goto(env.server.url + '?scene=club');
    await waitReady(page);
    await waitGame(page, 0.3);
  } finally {
    await context.setOffline(false);
  }
  assert.deepEqual(errors, []);
  await context.close();
});

/**
 * A second build in `site`, as the next `npm run build` would make it: the page and its script
 * get new contents (the script under a new name), and the worker's list of files says so.
 */
function deployNewBuild(site) {
  const assets = path.join(site, 'assets');
  const js = readdirSync(assets).find((f) => /^index-.*\.js$/.test(f));
  const next = js.replace(/\.js$/, 'B.js');
  writeFileSync(path.join(assets, next), `window.__tarmacBuild = 'B';\n` + readFileSync(path.join(assets, js), 'utf8'));
  for (const f of readdirSync(site)) if (/\.(br|gz)$/.test(f)) rmSync(path.join(site, f));
  for (const f of readdirSync(assets)) if (/\.(br|gz)$/.test(f) && f.startsWith('index-')) rmSync(path.join(assets, f));
  const page = readFileSync(path.join(site, 'index.html'), 'utf8').replace(js, next).replace('<head>', '<head>\n    <meta name="tarmac-build" content="B" />');
  writeFileSync(path.join(site, 'index.html'), page);
  let sw = readFileSync(path.join(site, 'sw.js'), 'utf8');
  sw = sw.replace(`assets/${js}`, `assets/${next}`).replace(/(url:"index\.html",revision:")[0-9a-f]+/, '$1b0000000000000000000000000000b');
  writeFileSync(path.join(site, 'sw.js'), sw);
}

test('a new build replaces the old one whole, on the next start', { timeout: 180000 }, async () => {
  const site = mkdtempSync(path.join(os.tmpdir(), 'tarmac-site-'));
  cpSync(path.join(WEB, 'dist'), site, { recursive: true });
  const own = await startServer({ dir: site });
  const context = await env.browser.newContext(PHONE);
  const build = (page) =>
    page.evaluate(() => ({
      meta: document.querySelector('meta[name="tarmac-build"]')?.content ?? 'A',
      script: window.__tarmacBuild ?? 'A',
      scripts: performance.getEntriesByType('resource').map((e) => e.name).filter((n) => /index-.*\.js$/.test(n)).length,
    }));
  try {
    let page = await context.newPage();
    await page.goto(own.url);
    await waitReady(page);
    assert.equal(await workerReady(page), 'activated');
    deployNewBuild(site);
    // A reload while the old build is open: the old build, whole; the new worker waits.
    await page.reload();
    await waitReady(page);
    assert.deepEqual(await build(page), { meta: 'A', script: 'A', scripts: 1 });
    // The page asks for a new build at each start; headless chromium looks for it no sooner than
    // about a minute after the first worker was installed.
    const waiting = () => page.evaluate(async () => !!(await navigator.serviceWorker.getRegistration())?.waiting);
    for (let i = 0; i < 180 && !(await waiting()); i++) await page.waitForTimeout(500);
    assert.equal(await waiting(), true, "the new build's worker is installed and waits");
    assert.deepEqual(await build(page), { meta: 'A', script: 'A', scripts: 1 }, 'the open page keeps its build');
    // The player closes the game and starts it again: the new build, whole. (The new worker
    // takes over once the last page of the old build has gone; the test waits for that, as a
    // player's next start comes later.)
    await page.close();
    const worker = context.serviceWorkers().at(-1);
    const stillWaiting = () => worker.evaluate(() => !!self.registration.waiting).catch(() => false);
    for (let i = 0; i < 100 && (await stillWaiting()); i++) await new Promise((r) => setTimeout(r, 100));
    page = await context.newPage();
    await page.goto(own.url);
    await waitReady(page);
    assert.deepEqual(await build(page), { meta: 'B', script: 'B', scripts: 1 });
    await waitGame(page, 0.3);
  } finally {
    await context.close();
    await own.stop();
    rmSync(site, { recursive: true, force: true });
  }
});
