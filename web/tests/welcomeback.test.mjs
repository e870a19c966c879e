// Coming back after a while: the tab is closed, the browser's clock moved on (playwright's
// clock) and the game opened again, as by a player who comes back hours later; the game offers
// what it earned meanwhile on its welcome-back panel (engine UI of the scene), and one tap takes it.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { PHONE, hasScene, money, openGame, shot, tapWhenLit, useBrowser, waitGame, waitReady } from './harness.mjs';

const skip = hasScene('club') && hasScene('airport') ? false : 'the airport and club scenes are not both in this build';
const button = (page, action) => page.locator(`button[data-action~="${action}"]`);
const collect = (page) => button(page, 'Collect');
// A label of the welcome-back card (the panel that holds the Collect button).
const text = (page, name) =>
  page.locator('[data-name="Panel"]').filter({ has: collect(page) }).locator(`[data-name="${name}"] > .label`).innerText();

/** Closes the tab and opens the game again `hours` later on the browser's clock. */
async function comeBackLater(context, page, url, hours) {
  const again = await context.newPage();
  // As a tab closing: the page's unload handlers run (the game flushes its saves); close then
  // returns at once, so wait for the page to be gone.
  const closed = page.waitForEvent('close');
  await page.close({ runBeforeUnload: true });
  await closed;
  await context.clock.setSystemTime(Date.now() + hours * 3600 * 1000);
  const errors = [];
  again.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
  again.on('pageerror', (e) => errors.push(String(e)));
  await again.goto(url);
  await waitReady(again);
  await waitGame(again, 0.3);
  return { page: again, errors };
}

describe('welcome back', { skip }, () => {
  const env = useBrowser();

  test('the airport offers what its gates earned in the hour away, once', async () => {
    const context = await env.browser.newContext(PHONE);
    let { page, errors } = await openGame(env.browser, env.server.url, '?scene=airport', { context });
    let later;
    assert.equal(await collect(page).count(), 0, 'a first start offers nothing');
    await tapWhenLit(page, 'AddPlane');
    const start = await money(page);
    // Play until the gates have paid and the rate has been saved with them.
    await page.waitForFunction((m) => Number(document.querySelector('[data-ui="money"]').innerText.replace(/[^0-9.]/g, '')) > m, start, {
      timeout: 60000,
    });
    await waitGame(page, 6);
    const left = await money(page);

    ({ page, errors: later } = await comeBackLater(context, page, env.server.url + '?scene=airport', 1));
    await collect(page).waitFor({ timeout: 10000 });
    assert.equal(await text(page, 'Title'), 'Welcome back!');
    assert.match(await text(page, 'Away'), /^You were away 1 h\b/);
    const offered = await page.evaluate((t) => window.__tarmac.readAmount(t), await text(page, 'Amount'));
    assert.ok(offered > 0, `an amount is offered (${offered})`);
    await shot(page, 'welcomeback-airport');
    const before = await money(page);
    assert.ok(before >= left - 1, 'nothing is lost over the reload');
    await collect(page).tap();
    await waitGame(page, 0.3);
    assert.equal(await collect(page).count(), 0, 'the panel goes once taken');
    assert.ok((await money(page)) >= (before + offered) * 0.99, 'the balance grows by the amount (as the compact label shows it)');

    await page.reload();
    await waitReady(page);
    await waitGame(page, 0.5);
    assert.equal(await collect(page).count(), 0, 'straight back: nothing more');
    assert.ok((await money(page)) >= (before + offered) * 0.99, 'taken and saved at once');
    assert.deepEqual([...errors, ...later], []);
    await context.close();
  });

  test('the club offers what its dancers earned, two hours at most', async () => {
    const context = await env.browser.newContext(PHONE);
    let { page, errors } = await openGame(env.browser, env.server.url, '?scene=club', { context });
    await tapWhenLit(page, 'InstantiateCustomer');
    await waitGame(page, 2);

    let later;
    ({ page, errors: later } = await comeBackLater(context, page, env.server.url + '?scene=club', 5));
    await collect(page).waitFor({ timeout: 10000 });
    assert.match(await text(page, 'Away'), /^You were away 5 h\b[\s\S]*up to 2 h/);
    const offered = await page.evaluate((t) => window.__tarmac.readAmount(t), await text(page, 'Amount'));
    assert.equal(offered, 7200, 'one level-1 customer: 1 a second for the two hours that count');
    await shot(page, 'welcomeback-club');
    const before = await money(page);
    await collect(page).tap();
    await waitGame(page, 0.3);
    assert.equal(await collect(page).count(), 0);
    assert.ok((await money(page)) >= (before + offered) * 0.99, 'the balance grows by the amount (as the compact label shows it)');
    assert.deepEqual([...errors, ...later], []);
    await context.close();
  });
});
