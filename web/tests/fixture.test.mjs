// The front end on scenes of its own (tests/fixtures/web, served to the page by the harness; the
// shipped build does not carry them): every kind of view element drawn, buttons wired to their
// bound operations, the disabled state, the error page, the manifest.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { DESKTOP, PHONE, openGame, shot, useBrowser, waitGame } from './harness.mjs';

const env = useBrowser();

test('the showcase draws every kind of element without console errors', async () => {
  const { page, context, errors } = await openGame(env.browser, env.server.url, '?fixture=showcase');
  await waitGame(page, 0.5);
  const v = await page.evaluate(() => {
    const view = window.__tarmac.lastView();
    return { renderers: view.renderers.length, texts: view.texts.length, trails: view.trails.length, ui: view.ui.length };
  });
  assert.ok(v.renderers >= 20, `renderers in the view: ${v.renderers}`);
  assert.equal(v.texts, 1);
  assert.equal(v.trails, 1);
  const drawn = await page.evaluate(() => window.__tarmac.renderer.objectCount);
  assert.ok(drawn >= v.renderers + v.texts, `objects drawn: ${drawn}`);
  // Each renderer the view shows is drawn once, opaque or see-through, batched or not.
  const shown = await page.evaluate(() => {
    const t = window.__tarmac;
    return { shown: t.renderer.renderersShown, inView: t.lastView().renderers.filter((r) => r.color[3] > 0.002).length };
  });
  assert.equal(shown.shown, shown.inView, 'renderers drawn against renderers shown by the view');
  // The HTML layer mirrors the UI: four buttons, one of them disabled, the balance marked.
  assert.equal(await page.locator('button[data-action]').count(), 4);
  assert.equal(await page.locator('button[data-action][aria-disabled="true"]').count(), 1);
  assert.equal(await page.locator('[data-ui="money"]').innerText(), '$1250');
  assert.equal(await page.getByRole('button', { name: 'DANCE $10' }).getAttribute('data-action'), 'SetTrigger');
  await shot(page, 'showcase-desktop');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a trail is drawn as a ribbon of its colour behind what leaves it', async () => {
  const { page, context, errors } = await openGame(env.browser, env.server.url, '?fixture=showcase');
  await waitGame(page, 0.4); // the ball on its way up, its trail behind it
  const drawn = await page.evaluate(() => {
    const { width, height, pixels } = window.__tarmac.renderer.trailsAlone();
    const bg = [pixels[0], pixels[1], pixels[2]]; // a bottom corner: only the background
    const orange = [0xf9, 0x73, 0x16]; // the trail's colour (#f97316)
    let covered = 0, closest = 255;
    for (let p = 0; p < width * height * 4; p += 4) {
      const off = (c) => Math.max(...[0, 1, 2].map((k) => Math.abs(pixels[p + k] - c[k])));
      if (off(bg) <= 8) continue;
      covered++;
      closest = Math.min(closest, off(orange));
    }
    return { covered, closest };
  });
  assert.ok(drawn.covered >= 30, `pixels the ribbon covers: ${drawn.covered}`);
  assert.ok(drawn.closest <= 40, `its newest end in the trail's colour (off by ${drawn.closest} at best)`);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a click runs the operation the button is bound to; a disabled button does nothing', async () => {
  const { page, context, errors } = await openGame(env.browser, env.server.url, '?fixture=showcase', { device: PHONE });
  const plays = () => page.evaluate(() => window.__tarmac.lastView().effects.find((e) => e.effect === 'Merge').playCount);
  const trigger = () => page.evaluate(() => window.__tarmac.lastView().animators[0].triggerCount);
  assert.equal(await plays(), 0);
  await page.getByRole('button', { name: 'BURST $5' }).tap();
  await page.waitForFunction(() => window.__tarmac.lastView().effects.find((e) => e.effect === 'Merge').playCount === 1);
  await page.getByRole('button', { name: 'DANCE $10' }).tap();
  await page.waitForFunction(() => window.__tarmac.lastView().animators[0].trigger === 'Dance2');
  await waitGame(page, 0.3);
  await shot(page, 'showcase-phone-after-taps');
  const locked = page.locator('button[data-name="LockedButton"]');
  assert.equal(await locked.isDisabled(), true);
  await locked.dispatchEvent('click');
  await waitGame(page, 0.2);
  assert.equal(await plays(), 1, 'the locked button must not play the effect');
  assert.equal(await trigger(), 1);
  assert.deepEqual(errors, []);
  await context.close();
});

test('roles say what an element is, whatever its name: a plane model, the balance, a price', async () => {
  const { page, context, errors } = await openGame(env.browser, env.server.url, '?fixture=roles', { device: PHONE });
  await waitGame(page, 0.3);
  // A plane model on a mesh named "Cube" is an airframe (about nine units long at scale 1, here
  // 0.5); a mesh named "Airplane3" without the role is a cube of one unit.
  const length = await page.evaluate(() => {
    const t = window.__tarmac, v = t.lastView();
    const of = (mesh) => t.renderer.screenLength(v.renderers.find((r) => r.mesh === mesh).id).length;
    return { plane: of('Cube'), cube: of('Airplane3') };
  });
  assert.ok(length.plane > 3 * length.cube, `the plane model is ${length.plane.toFixed(1)} px long, the cube ${length.cube.toFixed(1)} px`);
  // The balance is the label whose role says so, not the one named for money.
  assert.equal(await page.locator('[data-ui="money"]').count(), 1);
  assert.equal(await page.locator('[data-ui="money"]').innerText(), '$42');
  assert.equal(await page.evaluate(() => window.__tarmac.balance()), 42);
  // The price is the price label's, not the first amount on the button.
  await page.locator('button[data-name="BuyButton"]').tap({ force: true });
  const bubble = await page.waitForSelector('.why');
  assert.equal(await bubble.textContent(), 'Need $8 more');
  await shot(page, 'roles-phone');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a scene with content problems shows them on the page', async () => {
  const { page, context } = await openGame(env.browser, env.server.url, '?fixture=broken', { expectError: true });
  const text = await page.locator('#error').innerText();
  assert.match(text, /cannot start/);
  assert.match(text, /unknown component type 'PlaneSpawnerz'/);
  assert.match(text, /Camera\.fieldOfView: expected a number/);
  assert.match(text, /materials\/Missing/);
  assert.equal(await page.locator('#error li').count(), 3);
  assert.equal(await page.locator('#stage').isVisible(), false);
  await shot(page, 'broken-scene-error-page');
  await context.close();
});

test('an address naming no scene, or no plain name, says so', async () => {
  for (const [query, words] of [['?fixture=nosuch', /nosuch\.scene\.json/], ['?fixture=..%2Fsecret', /not a scene name/]]) {
    const { page, context } = await openGame(env.browser, env.server.url, query, { expectError: true });
    assert.match(await page.locator('#error').innerText(), words);
    await context.close();
  }
});

test('the shipped build carries no test scenes: without the tests serving them, ?fixture= says so', async () => {
  const context = await env.browser.newContext(DESKTOP); // no routes: what a player's browser gets
  const { page } = await openGame(env.browser, env.server.url, '?fixture=showcase', { context, expectError: true });
  assert.match(await page.locator('#error').innerText(), /not served here/);
  assert.equal(await page.evaluate(() => window.__tarmac.core.scenes('fixtures/web').length), 0);
  await context.close();
});

test('the page can be added to a home screen', async () => {
  const { page, context } = await openGame(env.browser, env.server.url, '?fixture=showcase', { device: DESKTOP });
  const href = await page.locator('link[rel="manifest"]').getAttribute('href');
  const manifest = await (await fetch(new URL(href, env.server.url))).json();
  assert.equal(manifest.display, 'standalone');
  assert.ok(manifest.icons.length > 0);
  for (const icon of manifest.icons) {
    const r = await fetch(new URL(icon.src, new URL(href, env.server.url)));
    assert.equal(r.status, 200, icon.src);
    assert.match(await r.text(), /<svg/);
  }
  await context.close();
});
