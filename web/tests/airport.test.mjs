// The airport in the browser: start-up, the purchase buttons against the balance, planes that
// appear and earn, saves across a reload, and a phone with touch. Runs once the airport scene
// (assets/scenes/airport.scene.json) is in the build.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { DESKTOP, PHONE, hasScene, launchBrowser, money, openGame, shot, startServer, useBrowser, waitGame, waitMoney, waitReady, withMoney } from './harness.mjs';

const skip = hasScene('airport') ? false : 'the airport scene (assets/scenes/airport.scene.json) is not in this build yet';
if (skip) console.log(`# airport tests skipped: ${skip}`);

const PLANE = 1; // RendererRole.Plane (web/src/view.ts): a renderer that shows a plane model
const planes = (page) =>
  page.evaluate((role) => (window.__tarmac.lastView()?.renderers ?? []).filter((r) => r.role === role).length, PLANE);
const button = (page, action) => page.locator(`button[data-action~="${action}"]`);

/** Plane renderers' mean speed (world units per game second) over `seconds`. */
async function fleetSpeed(page, seconds) {
  const sample = () =>
    page.evaluate((role) => {
      const v = window.__tarmac.lastView();
      return { t: v.time, p: Object.fromEntries(v.renderers.filter((r) => r.role === role).map((r) => [r.id, r.position])) };
    }, PLANE);
  const a = await sample();
  await waitGame(page, seconds);
  const b = await sample();
  const d = Object.keys(b.p).filter((id) => a.p[id]).map((id) => Math.hypot(...b.p[id].map((x, i) => x - a.p[id][i])));
  return d.length ? d.reduce((x, y) => x + y, 0) / d.length / (b.t - a.t) : 0;
}

/** Buys a plane and waits until it is on the airport. */
async function buyPlane(page) {
  const before = await planes(page);
  await button(page, 'AddPlane').click();
  await page.waitForFunction(
    ([role, n]) => window.__tarmac.lastView().renderers.filter((r) => r.role === role).length > n,
    [PLANE, before],
    { timeout: 20000 },
  );
}

describe('airport', { skip }, () => {
  const env = useBrowser();

  test('loads as the default scene with no console errors', async () => {
    const { page, context, errors } = await openGame(env.browser, env.server.url, '');
    assert.equal(await page.evaluate(() => window.__tarmac.scene), 'airport');
    await waitGame(page, 1);
    for (const action of ['AddPlane', 'Merge', 'AddGate', 'AddRoad']) assert.equal(await button(page, action).count(), 1, action);
    assert.ok((await page.evaluate(() => window.__tarmac.lastView().renderers.length)) > 5);
    await shot(page, 'airport-start');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('the add-plane button follows the balance; a purchase costs its price and the plane comes a second later', async () => {
    const { page, context, errors } = await openGame(env.browser, env.server.url, '?scene=airport');
    const add = button(page, 'AddPlane');
    // The price label (the text whose role is Price) shows the price.
    const priceOf = () => add.locator('[data-ui="price"]').evaluate((el) => window.__tarmac.readAmount(el.textContent));
    // No money: the first frames after the start, before anything is earned.
    assert.equal(await page.evaluate(() => window.__tarmac.core.setSaved('PersistData', 'PersistData', 'money', 0)), '');
    await page.reload();
    await waitReady(page);
    assert.ok((await money(page)) + 1 < (await priceOf()), 'the balance is below the price');
    assert.equal(await add.isDisabled(), true, 'too little money: disabled');
    await shot(page, 'airport-too-little-money');

    await withMoney(page, 100);
    assert.equal(await add.isDisabled(), false, 'enabled with enough money');
    const price = await priceOf();
    assert.ok(price > 0, 'the button shows its price');
    const before = await planes(page);
    // Game times, frame by frame, of the purchase (the balance drops) and of the plane's arrival.
    const watch = page.evaluate(
      ([role, n]) =>
        new Promise((resolve) => {
          const times = { paid: -1, landed: -1 };
          const look = () => {
            const v = window.__tarmac.lastView();
            if (times.paid < 0 && window.__tarmac.balance() < 100) times.paid = v.time;
            if (times.landed < 0 && v.renderers.filter((r) => r.role === role).length > n) times.landed = v.time;
            if (times.paid >= 0 && times.landed >= 0) resolve(times);
            else requestAnimationFrame(look);
          };
          look();
        }),
      [PLANE, before],
    );
    await add.click();
    await waitMoney(page, (b, m) => b < m, 100);
    assert.equal(await money(page), 100 - price);
    const { paid, landed } = await watch;
    const waited = landed - paid;
    assert.ok(waited > 0.7 && waited < 2.5, `the plane came ${waited.toFixed(2)} s after the purchase, not at once`);
    await shot(page, 'airport-first-plane');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('money rises as planes pass the gates, and a reload keeps the balance and the fleet', async () => {
    const { page, context, errors } = await openGame(env.browser, env.server.url, '?scene=airport');
    await withMoney(page, 200);
    for (let i = 0; i < 3; i++) await buyPlane(page);
    await button(page, 'AddGate').click();
    const afterSpending = await money(page);
    await waitMoney(page, (b, m) => b > m, afterSpending, { timeout: 90000 });
    await shot(page, 'airport-earning');
    const fleet = await planes(page);
    assert.ok(fleet >= 3);
    await waitGame(page, 0.5);
    const balance = await money(page);

    await page.reload();
    await waitReady(page);
    await waitGame(page, 0.3);
    const restored = await money(page);
    assert.ok(restored >= afterSpending && restored <= balance + 1000, `balance after the reload: ${restored} (before: ${balance})`);
    // Saved planes come back one per second per level.
    await page.waitForFunction(
      ([role, n]) => window.__tarmac.lastView().renderers.filter((r) => r.role === role).length >= n,
      [PLANE, fleet],
      { timeout: 30000 },
    );
    await shot(page, 'airport-after-reload');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('on a phone with touch the four buttons fit, answer taps, and a tap on the world boosts the planes', async () => {
    const { page, context, errors } = await openGame(env.browser, env.server.url, '?scene=airport', { device: PHONE });
    await withMoney(page, 900);
    const boxes = [];
    for (const action of ['AddPlane', 'Merge', 'AddGate', 'AddRoad']) {
      const b = button(page, action);
      assert.equal(await b.isVisible(), true, `${action} visible`);
      const box = await b.boundingBox();
      assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= 390 && box.y + box.height <= 844, `${action} on screen: ${JSON.stringify(box)}`);
      assert.ok(box.width >= 44 && box.height >= 44, `${action} large enough to tap`);
      boxes.push([action, box]);
    }
    for (let i = 0; i < boxes.length; i++) {
      for (let j = i + 1; j < boxes.length; j++) {
        const [a, p] = boxes[i], [b, q] = boxes[j];
        const overlap = p.x < q.x + q.width && q.x < p.x + p.width && p.y < q.y + q.height && q.y < p.y + p.height;
        assert.equal(overlap, false, `${a} and ${b} overlap`);
      }
    }
    // Each tap is a purchase: the balance drops.
    for (let i = 0; i < 3; i++) {
      const m = await money(page);
      await button(page, 'AddPlane').tap();
      await waitMoney(page, (b, x) => b < x, m);
    }
    await page.waitForFunction((role) => window.__tarmac.lastView().renderers.filter((r) => r.role === role).length >= 3, PLANE, { timeout: 20000 });
    const enabled = (action) =>
      page.waitForFunction((a) => document.querySelector(`button[data-action~="${a}"]`)?.getAttribute('aria-disabled') === 'false', action, { timeout: 20000 });
    for (const action of ['AddGate', 'AddRoad', 'Merge']) {
      await enabled(action);
      const m = await money(page);
      await button(page, action).tap();
      await waitMoney(page, (b, x) => b < x, m, { timeout: 10000 });
    }
    // The first plane of a new level shows its unlock screen; its claim button closes it.
    const claim = button(page, 'Claim');
    await claim.waitFor({ state: 'visible', timeout: 10000 });
    await waitGame(page, 0.3);
    await shot(page, 'airport-phone-unlock');
    await claim.tap();
    await claim.waitFor({ state: 'detached', timeout: 10000 });
    await enabled('AddPlane');
    await shot(page, 'airport-phone-after-taps');
    // A press held on the world (not on a button) speeds the planes up.
    await waitGame(page, 2);
    const cruise = await fleetSpeed(page, 1);
    const cdp = await context.newCDPSession(page);
    const point = { x: 195, y: 420 };
    assert.equal(await page.evaluate(({ x, y }) => document.elementFromPoint(x, y).id, point), 'world', 'the press lands on the canvas');
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
    const boosted = await fleetSpeed(page, 1.5);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await shot(page, 'airport-phone-boost');
    assert.ok(boosted > cruise * 1.3, `planes move at ${boosted.toFixed(1)} while pressed, ${cruise.toFixed(1)} before`);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a wide desktop window keeps the portrait layout', async () => {
    const { page, context, errors } = await openGame(env.browser, env.server.url, '?scene=airport', { device: { viewport: { width: 1600, height: 900 } } });
    await waitGame(page, 1);
    const stage = await page.locator('#stage').boundingBox();
    assert.ok(stage.width <= stage.height, 'a portrait play area');
    assert.ok(Math.abs(stage.x + stage.width / 2 - 800) < 2, 'centred');
    for (const action of ['AddPlane', 'Merge', 'AddGate', 'AddRoad']) {
      const box = await button(page, action).boundingBox();
      assert.ok(box.x >= stage.x && box.x + box.width <= stage.x + stage.width, `${action} inside the play area`);
    }
    await shot(page, 'airport-desktop-wide');
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('scene menu', { skip }, () => {
  test('lists the scenes of the build, the airport first', async () => {
    const server = await startServer();
    const browser = await launchBrowser();
    try {
      const { page, context } = await openGame(browser, server.url, '', { device: DESKTOP });
      const names = await page.locator('#menu-list a').evaluateAll((as) => as.map((a) => a.dataset.scene));
      assert.equal(names[0], 'airport');
      for (const s of ['club', 'runner', 'balls', 'fruit']) assert.equal(names.includes(s), hasScene(s), s);
      // The menu button shows once there is a choice.
      assert.equal(await page.locator('#menu-toggle').isVisible(), names.length > 1);
      if (names.length > 1) await page.locator('#menu-toggle').click();
      await shot(page, 'scene-menu');
      await context.close();
    } finally {
      await browser.close();
      await server.stop();
    }
  });
});
