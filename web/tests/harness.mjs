// Shared by the browser tests: the built front end (web/dist) served by `vite preview` on a free
// port, headless chromium through playwright-core (the chromium on PATH, or TARMAC_CHROMIUM),
// pages that record console errors, the tests' own scenes served to pages opened with
// ?fixture=, and screenshots into build/web-tests/.
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, readFileSync } from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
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

/**
 * The server and the browser of a suite of tests: started before its first test, stopped after
 * its last. Read `env.server` and `env.browser` inside the tests.
 */
export function useBrowser() {
  const env = { server: null, browser: null };
  before(async () => {
    env.server = await startServer();
    env.browser = await launchBrowser();
  });
  after(async () => {
    await env.browser?.close();
    await env.server?.stop();
  });
  return env;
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

/** The balance shown by the label marked data-ui="money", as a number ("$2.64K" reads 2640). */
export async function money(page) {
  await page.locator('[data-ui="money"]').first().waitFor();
  const n = await page.evaluate(() => window.__tarmac.balance());
  if (n === null || !Number.isFinite(n)) throw new Error(`the money label reads '${await page.locator('[data-ui="money"]').first().innerText()}'`);
  return n;
}

/** Waits until the shown balance passes `test` (a function of the balance, run in the page). */
export const waitMoney = (page, test, arg, options = {}) =>
  page.waitForFunction(
    ([src, a]) => {
      const b = window.__tarmac.balance();
      return b !== null && new Function('b', 'a', `return (${src})(b, a)`)(b, a);
    },
    [test.toString(), arg],
    { timeout: 30000, ...options },
  );

/**
 * Starts the airport again from a saved balance and no fleet (the core writes them; the reload
 * loads them): the free planes of the first start were counted, so they would come back and earn;
 * marking every spawner as having given its plane keeps the airport empty until a purchase.
 */
export async function withMoney(page, amount) {
  const set = (field, value, int) =>
    page.evaluate(([f, v, i]) => window.__tarmac.core.setSaved('PersistData', 'PersistData', f, v, i), [field, value, int]);
  assert.equal(await set('lvl1planes', 0, true), '');
  assert.equal(await set('startPlanesGiven', 2147483647, true), '');
  assert.equal(await set('money', amount, false), '');
  await page.reload();
  await waitReady(page);
  await waitGame(page, 0.3);
  assert.equal(await money(page), amount);
}

/** Renderers of the last view whose mesh matches `re`. */
export const renderersMatching = (page, re) =>
  page.evaluate((src) => {
    const r = new RegExp(src, 'i');
    return (window.__tarmac.lastView()?.renderers ?? []).filter((x) => r.test(x.mesh)).length;
  }, re.source);

/**
 * Checks the page as a player sees it, from the DOM's boxes: every painted UI element and every
 * text inside the game's area (texts inside their buttons too), nothing overlapping (buttons,
 * panels with words, words, the page's own controls), every tappable element at least 44 x 44
 * CSS px, every text at WCAG AA contrast over what lies behind it (over the world: a white or a
 * black one, whichever is worse), and every button's accessible name holding the words it
 * shows. Returns the problems, each naming its element; [] when all is well.
 */
export async function auditPage(page) {
  // Boxes are measured at rest: a panel still popping in (a finite CSS animation or transition)
  // is scaled down and would read as too small. Looping animations (hint bounces) never end.
  await page.evaluate(() =>
    Promise.all(
      document
        .getAnimations()
        .filter((a) => a.effect?.getComputedTiming().iterations !== Infinity)
        .map((a) => a.finished.catch(() => {})),
    ),
  );
  return page.evaluate(() => {
    const problems = [];
    const stage = document.querySelector('#stage').getBoundingClientRect();
    const win = { left: 0, top: 0, right: innerWidth, bottom: innerHeight };
    const shown = (el) => {
      if (el.closest('[hidden]')) return false;
      for (let e = el; e; e = e.parentElement) {
        const cs = getComputedStyle(e);
        if (cs.display === 'none' || cs.visibility === 'hidden' || Number(cs.opacity) === 0) return false;
      }
      const r = el.getBoundingClientRect();
      return r.width > 0 && r.height > 0;
    };
    const name = (el) => {
      const by = el.getAttribute('aria-labelledby');
      const words = (el.getAttribute('aria-label') || (by && document.getElementById(by)?.textContent) || el.textContent || '').replace(/\s+/g, ' ').trim().slice(0, 40);
      return `${el.tagName.toLowerCase()}${el.id ? '#' + el.id : ''}${el.dataset.name ? `[data-name="${el.dataset.name}"]` : ''}${words ? ` "${words}"` : ''}`;
    };
    const fmt = (r) => `(${Math.round(r.left)},${Math.round(r.top)} ${Math.round(r.right - r.left)}x${Math.round(r.bottom - r.top)})`;
    const inside = (r, box, slack = 1) => r.left >= box.left - slack && r.top >= box.top - slack && r.right <= box.right + slack && r.bottom <= box.bottom + slack;
    const overlap = (a, b) => Math.min(a.right, b.right) - Math.max(a.left, b.left) > 1 && Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 1;
    const textBox = (el) => {
      const range = document.createRange();
      range.selectNodeContents(el);
      return range.getBoundingClientRect();
    };
    const painted = (el) => el.matches('.ui.img, .ui.track, .ui.btn, .ui.shape');
    const uiLabels = [...document.querySelectorAll('#ui .label')].filter((l) => shown(l) && l.textContent.trim());
    // 1. Inside the game's area (the page's own controls: inside the window).
    for (const el of document.querySelectorAll('#ui .ui')) {
      if (!shown(el) || !painted(el)) continue;
      const r = el.getBoundingClientRect();
      if (!inside(r, stage)) problems.push(`${name(el)} is cut off by the screen's edge ${fmt(r)}`);
    }
    for (const l of uiLabels) {
      const r = textBox(l);
      if (!inside(r, stage)) problems.push(`the text of ${name(l.parentElement)} is cut off by the screen's edge ${fmt(r)}`);
      const button = l.closest('button');
      if (button && !inside(r, button.getBoundingClientRect(), 2)) problems.push(`the text "${l.textContent}" spills out of its button ${name(button)}`);
    }
    const page = [...document.querySelectorAll('#menu-toggle, #settings-toggle, #menu-list a, #settings button, #settings .row span, .why')].filter(shown);
    for (const el of page) if (!inside(el.getBoundingClientRect(), win)) problems.push(`${name(el)} is cut off by the window ${fmt(el.getBoundingClientRect())}`);
    // 2. Nothing overlaps: buttons, panels that carry words (not bars across the whole width),
    // words elsewhere, and the page's toggles.
    const blocks = [];
    for (const el of document.querySelectorAll('#ui button.ui')) if (shown(el)) blocks.push({ el, r: el.getBoundingClientRect() });
    for (const el of document.querySelectorAll('#ui .ui.img')) {
      if (!shown(el) || el.closest('button') || !el.querySelector('.label')) continue;
      const r = el.getBoundingClientRect();
      if (r.right - r.left < 0.9 * stage.width) blocks.push({ el, r });
    }
    for (const l of uiLabels) if (!blocks.some((b) => b.el.contains(l))) blocks.push({ el: l, r: textBox(l) });
    if (document.querySelector('#settings').hidden) for (const el of document.querySelectorAll('#menu-toggle, #settings-toggle')) if (shown(el)) blocks.push({ el, r: el.getBoundingClientRect() });
    for (let i = 0; i < blocks.length; i++)
      for (let j = i + 1; j < blocks.length; j++) {
        const a = blocks[i], b = blocks[j];
        if (a.el.contains(b.el) || b.el.contains(a.el)) continue;
        if (overlap(a.r, b.r)) problems.push(`${name(a.el)} ${fmt(a.r)} overlaps ${name(b.el)} ${fmt(b.r)}`);
      }
    // 3. Big enough to tap.
    for (const el of [...document.querySelectorAll('#ui button'), ...page.filter((e) => e.matches('button, a'))]) {
      if (!shown(el)) continue;
      const r = el.getBoundingClientRect();
      if (r.width < 44 - 0.5 || r.height < 44 - 0.5) problems.push(`${name(el)} is too small to tap: ${Math.round(r.width)}x${Math.round(r.height)} CSS px`);
    }
    // 4. AA contrast of every text over what lies behind it.
    const rgba = (s) => {
      const m = /rgba?\(([\d.]+),\s*([\d.]+),\s*([\d.]+)(?:,\s*([\d.]+))?\)/.exec(s);
      return m ? [Number(m[1]) / 255, Number(m[2]) / 255, Number(m[3]) / 255, m[4] === undefined ? 1 : Number(m[4])] : null;
    };
    const lum = (c) => [0, 1, 2].reduce((s, i) => s + [0.2126, 0.7152, 0.0722][i] * (c[i] <= 0.04045 ? c[i] / 12.92 : ((c[i] + 0.055) / 1.055) ** 2.4), 0);
    const ratio = (a, b) => (Math.max(lum(a), lum(b)) + 0.05) / (Math.min(lum(a), lum(b)) + 0.05);
    const all = [...document.querySelectorAll('body *')];
    const texts = [...uiLabels, ...[...document.querySelectorAll('#menu-list a, #settings h2, #settings .row span:first-child, #settings .actions button, #settings .confirm, .why, #error li, #error h1')].filter((e) => shown(e) && e.textContent.trim())];
    for (const t of texts) {
      const box = textBox(t);
      const cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
      const color = rgba(getComputedStyle(t).color);
      // Painted boxes drawn before the text (itself, its ancestors, earlier elements) over its middle.
      const index = all.indexOf(t);
      const layers = [];
      for (let i = index; i >= 0; i--) {
        const e = all[i];
        if (i !== index && t.contains(e)) continue;
        if (!(e === t || e.contains(t) || e.compareDocumentPosition(t) & Node.DOCUMENT_POSITION_FOLLOWING)) continue;
        if (!shown(e)) continue;
        const r = e.getBoundingClientRect();
        if (cx < r.left || cx > r.right || cy < r.top || cy > r.bottom) continue;
        if (e.matches('.ui.overlay')) continue; // drawn under the words (z-index -1)
        const bg = rgba(getComputedStyle(e).backgroundColor);
        if (!bg || bg[3] < 0.02) continue;
        layers.push(bg);
        if (bg[3] >= 0.999) break;
      }
      const under = (world) => layers.reduceRight((acc, l) => [0, 1, 2].map((k) => l[k] * l[3] + acc[k] * (1 - l[3])), world);
      const worst = Math.min(ratio(color, under([1, 1, 1])), ratio(color, under([0, 0, 0])));
      const cs = getComputedStyle(t);
      const px = parseFloat(cs.fontSize), bold = Number(cs.fontWeight) >= 700;
      const need = px >= 24 || (bold && px >= 18.66) ? 3 : 4.5;
      if (worst < need - 0.01) problems.push(`the text "${t.textContent.trim().slice(0, 30)}" of ${name(t.closest('.ui') ?? t)} has a contrast of ${worst.toFixed(2)}:1 (AA asks ${need}:1)`);
    }
    // 5. A button's accessible name holds the words it shows, in the order they read.
    for (const b of document.querySelectorAll('#ui button')) {
      if (!shown(b)) continue;
      const labels = [...b.querySelectorAll('.label')].filter((l) => shown(l) && l.textContent.trim());
      labels.sort((x, y) => textBox(x).top - textBox(y).top || textBox(x).left - textBox(y).left);
      const words = labels.map((l) => l.textContent).join(' ').replace(/\s+/g, ' ').trim();
      const label = (b.getAttribute('aria-label') ?? '').replace(/\s+/g, ' ');
      if (words && !label.includes(words)) problems.push(`${name(b)} is announced as "${label}" but shows "${words}"`);
    }
    return problems;
  });
}

/** Viewports a phone player uses, from small to large, and a desktop. */
export const VIEWPORTS = [
  { label: 'phone-320x568', device: { viewport: { width: 320, height: 568 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true } },
  { label: 'phone-390x844', device: PHONE },
  { label: 'phone-430x932', device: { viewport: { width: 430, height: 932 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true } },
  { label: 'desktop-1280x800', device: DESKTOP },
];

/**
 * Plays `seconds` of game time at once: ticks the core at 60 steps a second and, every `tapEvery`
 * seconds, clicks the first lit button whose action is in `order` (first match wins). With
 * `press`, it presses the world above the buttons for 0.2 s every 4 s (the airport's boost).
 * With `rotate`, each tap takes the next action of `order` in turn instead (for buttons that stay
 * lit and show affordability otherwise). Stops early once `until(view)` holds.
 */
export async function fastPlay(page, seconds, { order, tapEvery = 0.25, press = false, rotate = false, until = null }) {
  const chunk = 20;
  for (let done = 0; done < seconds; done += chunk) {
    const stopped = await page.evaluate(
      ({ span, order, tapEvery, press, rotate, until }) => {
        const t = window.__tarmac;
        const core = t.core;
        const stop = until ? new Function('view', `return (${until})(view)`) : null;
        const dt = 1 / 60;
        const steps = Math.round(span / dt);
        const [w, h] = t.lastView()?.screen ?? [390, 844];
        t.bot ??= { clock: 0, nextTap: 0, nextPress: 2, releaseAt: -1, turn: 0 };
        const b = t.bot;
        for (let i = 0; i < steps; i++) {
          const why = core.tick(dt);
          if (why) throw new Error(`the game stopped: ${why}`);
          b.clock += dt;
          if (press && b.clock >= b.nextPress) {
            core.pointer(0, w / 2, h * 0.62, false);
            b.releaseAt = b.clock + 0.2;
            b.nextPress = b.clock + 4;
          }
          if (b.releaseAt >= 0 && b.clock >= b.releaseAt) {
            core.pointer(2, w / 2, h * 0.62, false);
            b.releaseAt = -1;
          }
          if (b.clock >= b.nextTap) {
            b.nextTap = b.clock + tapEvery;
            const view = core.view();
            if (stop && stop(view)) return true;
            const lit = view.ui.filter((u) => u.button === true && u.action);
            if (rotate) {
              const want = order[b.turn++ % order.length];
              const all = lit.filter((u) => u.action.split(' ').includes(want));
              if (all.length) core.click(all[b.turn % all.length].id);
              continue;
            }
            for (const want of order) {
              const hit = lit.find((u) => u.action.split(' ').includes(want));
              if (hit) {
                core.click(hit.id);
                break;
              }
            }
          }
        }
        return false;
      },
      { span: Math.min(chunk, seconds - done), order, tapEvery, press, rotate, until: until && until.toString() },
    );
    if (stopped) return true;
  }
  return false;
}

/** Clicks the first lit button bound to `action` through the core (as a tap would), then plays `seconds`. */
export async function clickAction(page, action, seconds = 0.1) {
  const ok = await page.evaluate((a) => {
    const core = window.__tarmac.core;
    const b = core.view().ui.find((u) => u.button === true && u.action.split(' ').includes(a));
    if (!b) return false;
    core.click(b.id);
    return true;
  }, action);
  if (!ok) throw new Error(`no lit button does ${action}`);
  await fastPlay(page, seconds, { order: [] });
}

/** Taps the button bound to `action` once it is lit (the engine's button is interactable). */
export async function tapWhenLit(page, action, timeout = 20000) {
  await page.waitForFunction((a) => document.querySelector(`button[data-action~="${a}"]`)?.getAttribute('aria-disabled') === 'false', action, {
    timeout,
  });
  await page.locator(`button[data-action~="${action}"]`).first().tap();
}
