// Shared by the browser tests: the built front end (web/dist) served by `vite preview` on a free
// port, headless chromium through playwright-core (the chromium on PATH, or TARMAC_CHROMIUM),
// pages that record console errors, the tests' own scenes served to pages opened with
// ?fixture=, and screenshots into build/web-tests/.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, readFileSync } from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const WEB = path.resolve(here, '..');
export const REPO = path.resolve(WEB, '..');
export const OUT = process.env.TARMAC_WEB_TEST_OUT ?? path.join(REPO, 'build', 'web-tests');
mkdirSync(OUT, { recursive: true });

export const hasScene = (name) => existsSync(path.join(REPO, 'assets', 'scenes', `${name}.scene.json`));

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.unref();
    s.on('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

/** Serves web/dist (or the build folder `dir`) as `make play` does; returns { url, stop }. */
export async function startServer({ dir = path.join(WEB, 'dist') } = {}) {
  if (!existsSync(path.join(dir, 'index.html'))) throw new Error(`${dir} holds no build: run \`npm run build\` in web/ first`);
  const port = await freePort();
  const vite = path.join(WEB, 'node_modules', '.bin', 'vite');
  // --bypass-lock: a test may serve a second build beside the first, or run while `make play` serves.
  const args = ['preview', '--host', '127.0.0.1', '--port', String(port), '--strictPort', '--outDir', dir, '--bypass-lock'];
  const child = spawn(vite, args, {
    cwd: WEB,
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  child.stdout.on('data', (d) => (output += d));
  child.stderr.on('data', (d) => (output += d));
  const url = `http://127.0.0.1:${port}/`;
  const deadline = Date.now() + 20000;
  for (;;) {
    if (child.exitCode !== null) throw new Error(`vite preview exited: ${output}`);
    try {
      const r = await fetch(url);
      if (r.ok) break;
    } catch {}
    if (Date.now() > deadline) {
      child.kill();
      throw new Error(`vite preview did not answer on ${url}: ${output}`);
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  const stop = () =>
    new Promise((resolve) => {
      if (child.exitCode !== null) return resolve();
      child.once('exit', () => resolve());
      child.kill('SIGTERM');
    });
  return { url, stop };
}

export function findChromium() {
  if (process.env.TARMAC_CHROMIUM) return process.env.TARMAC_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      const p = execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
      if (p) return p;
    } catch {}
  }
  throw new Error('no chromium on PATH (install Debian\'s chromium, or set TARMAC_CHROMIUM)');
}

export async function launchBrowser(extraArgs = []) {
  return chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: [
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
      '--disable-quic',
      ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
      ...extraArgs,
    ],
  });
}

export const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
export const DESKTOP = { viewport: { width: 1280, height: 800 } };

export const FIXTURES = path.join(REPO, 'tests', 'fixtures', 'web');

/**
 * Serves the browser tests' scenes (tests/fixtures/web) to the pages of `context` at
 * <page folder>/fixtures/web/, with files.json listing them: the shipped build does not carry
 * them (web/src/fixtures.ts). Contexts that use it block service workers, which would answer
 * the page's requests before the routes see them.
 */
export async function serveFixtures(context) {
  const files = readdirSync(FIXTURES, { recursive: true })
    .map(String)
    .filter((f) => f.endsWith('.json'))
    .map((f) => f.split(path.sep).join('/'));
  await context.route(/\/fixtures\/web\//, (route) => {
    const rel = decodeURIComponent(new URL(route.request().url()).pathname.replace(/^.*?\/fixtures\/web\//, ''));
    if (rel === 'files.json') return route.fulfill({ contentType: 'application/json', body: JSON.stringify(files) });
    if (!files.includes(rel)) return route.fulfill({ status: 404, body: 'no such fixture' });
    return route.fulfill({ contentType: 'application/json', body: readFileSync(path.join(FIXTURES, rel)) });
  });
}

/**
 * Opens `query` (for example "?scene=airport") in a new context and waits for the first drawn
 * frame. Returns { page, context, errors }: errors collects console errors and page errors. A
 * query with ?fixture= gets the tests' scenes served (serveFixtures).
 */
export async function openGame(browser, baseUrl, query, options = {}) {
  const { device = DESKTOP, context: given, expectError = false } = options;
  const fixture = /[?&]fixture=/.test(query);
  const context = given ?? (await browser.newContext(fixture ? { ...device, serviceWorkers: 'block' } : device));
  if (fixture && !given) await serveFixtures(context);
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(baseUrl + query);
  if (expectError) await page.waitForSelector('#error:not([hidden])', { timeout: 20000 });
  else await waitReady(page);
  return { page, context, errors };
}

export async function waitReady(page) {
  await page.waitForFunction(() => window.__tarmac?.ready === true || window.__tarmac?.error, null, { timeout: 30000 });
  const error = await page.evaluate(() => window.__tarmac.error);
  if (error) throw new Error(`the page shows an error: ${error.join('\n')}`);
}

export async function shot(page, name) {
  const file = path.join(OUT, `${name}.png`);
  await page.screenshot({ path: file });
  return file;
}

/** Game seconds of the running scene. */
export const gameTime = (page) => page.evaluate(() => window.__tarmac.lastView()?.time ?? 0);

/** Waits until `seconds` more game seconds have run. */
export async function waitGame(page, seconds) {
  const start = await gameTime(page);
  await page.waitForFunction((t) => (window.__tarmac.lastView()?.time ?? 0) >= t, start + seconds, { timeout: 30000 + seconds * 4000 });
}

/** The balance shown by the label marked data-ui="money", as a number. */
export async function money(page) {
  const text = await page.locator('[data-ui="money"]').first().innerText();
  const n = Number(text.replace(/[^0-9.eE+-]/g, ''));
  if (!Number.isFinite(n)) throw new Error(`the money label reads '${text}'`);
  return n;
}

/** Renderers of the last view whose mesh matches `re`. */
export const renderersMatching = (page, re) =>
  page.evaluate((src) => {
    const r = new RegExp(src, 'i');
    return (window.__tarmac.lastView()?.renderers ?? []).filter((x) => r.test(x.mesh)).length;
  }, re.source);

/** Taps the button bound to `action` once it is lit (the engine's button is interactable). */
export async function tapWhenLit(page, action, timeout = 20000) {
  await page.waitForFunction((a) => document.querySelector(`button[data-action~="${a}"]`)?.disabled === false, action, {
    timeout,
  });
  await page.locator(`button[data-action~="${action}"]`).first().tap();
}
