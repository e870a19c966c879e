// The club in the browser: it starts without console errors and the add button places a
// customer. Runs once the club scene (assets/scenes/club.scene.json) is in the build.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { PHONE, hasScene, money, openGame, shot, useBrowser, waitGame } from './harness.mjs';

const skip = hasScene('club') ? false : 'the club scene (assets/scenes/club.scene.json) is not in this build yet';
if (skip) console.log(`# club tests skipped: ${skip}`);

describe('club', { skip }, () => {
  const env = useBrowser();

  test('loads and adds a customer', async () => {
    const { page, context, errors } = await openGame(env.browser, env.server.url, '?scene=club', { device: PHONE });
    await waitGame(page, 0.5);
    assert.ok(Number.isFinite(await money(page)), 'the balance is shown');
    const add = page.locator('button[data-action~="InstantiateCustomer"]');
    assert.equal(await add.count(), 1);
    await shot(page, 'club-start');
    const renderers = () => page.evaluate(() => window.__tarmac.lastView().renderers.length);
    const before = await renderers();
    await page.waitForFunction(() => document.querySelector('button[data-action~="InstantiateCustomer"]').getAttribute('aria-disabled') === 'false', null, { timeout: 10000 });
    await add.tap();
    await page.waitForFunction((n) => window.__tarmac.lastView().renderers.length > n, before, { timeout: 10000 });
    await waitGame(page, 1);
    await shot(page, 'club-customer-added');
    assert.deepEqual(errors, []);
    await context.close();
  });
});
