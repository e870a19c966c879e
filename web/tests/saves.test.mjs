// Saving in the browser: each game keeps its own local-storage item (switching games in the menu
// and back leaves both as they were), one tab saves a game at a time (a second tab is told and
// plays without saving until the player takes over, and a tab opened as the last one closes
// waits for it), and a refused save is told once.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { PHONE, gameTime, hasScene, openGame, shot, tapWhenLit, useBrowser, waitGame, waitReady } from './harness.mjs';

const skip = hasScene('club') && hasScene('airport') ? false : 'the airport and club scenes are not both in this build';
const AIRPORT = 'tarmac/save/PersistData';
const CLUB = 'tarmac/save/ClubData';
const item = (page, key) => page.evaluate((k) => localStorage.getItem(k), key);
const button = (page, action) => page.locator(`button[data-action~="${action}"]`);
const notice = (page) => page.locator('#save-notice');
// The club's dancers in the last view (every customer template is a capsule with a head).
const capsules = (page) => page.evaluate(() => window.__tarmac.lastView().renderers.filter((r) => r.mesh === 'Capsule').length);

// Counts this page's writes of save items (window.__saveWrites), or makes them all fail.
function watchWrites({ refuse = false } = {}) {
  const set = Storage.prototype.setItem;
  window.__saveWrites = 0;
  Storage.prototype.setItem = function (key, value) {
    if (String(key).startsWith('tarmac/save/')) {
      window.__saveWrites++;
      if (window.__refuseSaves) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    }
    return set.call(this, key, value);
  };
  window.__refuseSaves = refuse;
}
const writes = (page) => page.evaluate(() => window.__saveWrites);

describe('saves', { skip }, () => {
  const env = useBrowser();

  test('switching games in the menu and back keeps both', async () => {
    const context = await env.browser.newContext(PHONE);
    const { page, errors } = await openGame(env.browser, env.server.url, '?scene=airport', { context });
    await tapWhenLit(page, 'AddPlane');
    await waitGame(page, 0.5);
    const airportPrice = await button(page, 'AddPlane').innerText();
    const goTo = async (scene) => {
      await page.locator('#menu-toggle').click();
      await Promise.all([page.waitForNavigation(), page.locator(`#menu-list a[data-scene="${scene}"]`).click()]);
      await waitReady(page);
    };

    await goTo('club');
    const airportItem = await item(page, AIRPORT);
    const emptyFloor = await capsules(page);
    await tapWhenLit(page, 'InstantiateCustomer');
    await waitGame(page, 1.5);
    const floor = await capsules(page);
    const clubPrice = await button(page, 'InstantiateCustomer').innerText();
    assert.ok(floor > emptyFloor, 'a customer dances');
    assert.ok(await item(page, CLUB), 'the club saves into its own item');
    assert.equal(await item(page, AIRPORT), airportItem, 'the club never writes the airport item');
    await shot(page, 'saves-club-after-airport');

    await goTo('airport');
    const clubItem = await item(page, CLUB);
    assert.equal(await button(page, 'AddPlane').innerText(), airportPrice, 'the airport is where it was');
    await waitGame(page, 1);
    assert.equal(await item(page, CLUB), clubItem, 'the airport never writes the club item');

    await goTo('club');
    await waitGame(page, 0.5);
    assert.equal(await capsules(page), floor, 'the club customer is back on the floor');
    assert.equal(await button(page, 'InstantiateCustomer').innerText(), clubPrice);
    await shot(page, 'saves-club-again');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a second tab of a game plays without saving until the player takes over', async () => {
    const context = await env.browser.newContext(PHONE);
    await context.addInitScript(watchWrites);
    const first = await openGame(env.browser, env.server.url, '?scene=club', { context });
    await tapWhenLit(first.page, 'InstantiateCustomer');
    await waitGame(first.page, 1.5);
    assert.ok((await writes(first.page)) > 0, 'the first tab saves');
    assert.equal(await notice(first.page).count(), 0);

    const second = await openGame(env.browser, env.server.url, '?scene=club', { context });
    await notice(second.page).waitFor({ timeout: 10000 });
    assert.match(await notice(second.page).innerText(), /open in another tab/);
    await tapWhenLit(second.page, 'InstantiateCustomer');
    await waitGame(second.page, 1.5);
    assert.equal(await writes(second.page), 0, 'the second tab saves nothing');
    await shot(second.page, 'saves-second-tab');

    // "Play here": the second tab reloads with the lock; the first stops saving and says so.
    await Promise.all([second.page.waitForNavigation(), notice(second.page).getByRole('button', { name: 'Play here' }).click()]);
    await waitReady(second.page);
    await waitGame(second.page, 1.5);
    assert.equal(await notice(second.page).count(), 0);
    assert.ok((await writes(second.page)) > 0, 'the tab that took over saves');
    await notice(first.page).waitFor({ timeout: 10000 });
    assert.match(await notice(first.page).innerText(), /now open in another tab/);
    const firstWrites = await writes(first.page);
    await waitGame(first.page, 1.5);
    assert.equal(await writes(first.page), firstWrites, 'the first tab no longer saves');
    await shot(first.page, 'saves-taken-over');
    assert.deepEqual([...first.errors, ...second.errors], []);
    await context.close();
  });

  test('a tab opened while the last one is still closing waits for it and saves', async () => {
    const context = await env.browser.newContext(PHONE);
    await context.addInitScript(watchWrites);
    const first = await openGame(env.browser, env.server.url, '?scene=club', { context });
    await tapWhenLit(first.page, 'InstantiateCustomer');
    await waitGame(first.page, 1);

    // The new tab asks for the lock while the old one still holds it; the old one then goes.
    const second = await context.newPage();
    const errors = [];
    second.on('pageerror', (e) => errors.push(String(e)));
    const opening = second.goto(env.server.url + '?scene=club');
    await first.page.waitForFunction(
      async () => (await navigator.locks.query()).pending?.some((l) => l.name === 'tarmac-save:club'),
      null,
      { timeout: 20000, polling: 50 },
    );
    await first.page.close({ runBeforeUnload: true });
    await opening;
    await waitReady(second);
    await tapWhenLit(second, 'InstantiateCustomer');
    await waitGame(second, 1);
    assert.equal(await notice(second).count(), 0, 'no word of another tab');
    assert.ok((await writes(second)) > 0, 'the new tab saves');
    assert.deepEqual([...first.errors, ...errors], []);
    await context.close();
  });

  test('a browser that refuses to store saves is told once and the game plays on', async () => {
    const context = await env.browser.newContext(PHONE);
    await context.addInitScript(watchWrites, { refuse: true });
    const { page } = await openGame(env.browser, env.server.url, '?scene=club', { context });
    await tapWhenLit(page, 'InstantiateCustomer');
    await notice(page).waitFor({ timeout: 10000 });
    assert.match(await notice(page).innerText(), /cannot be saved on this device/);
    const t = await gameTime(page);
    await waitGame(page, 2);
    assert.ok((await gameTime(page)) > t, 'the game goes on');
    assert.equal(await page.locator('#save-notice').count(), 1, 'one notice');
    await shot(page, 'saves-refused');
    await notice(page).getByRole('button', { name: 'OK' }).click();
    await waitGame(page, 1.5);
    assert.equal(await notice(page).count(), 0, 'told once: it does not come back');
    await context.close();
  });
});
