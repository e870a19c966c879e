// The layout as a player sees it, on three phones (320 x 568 to 430 x 932) and a desktop, from
// the DOM's boxes (auditPage in harness.mjs): nothing cut off or overlapping, every tappable
// element at least 44 x 44 CSS px, AA contrast, accessible names that hold the words shown. The
// airport at its start, with its second hint and with an unlock screen, the settings panel, the
// club, and the runner demo. A failure names the element at fault.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { VIEWPORTS, auditPage, clickAction, fastPlay, hasScene, openGame, shot, useBrowser, waitGame, waitReady } from './harness.mjs';

const check = async (page, what) => {
  const problems = await auditPage(page);
  assert.deepEqual(problems, [], `${what}:\n  ${problems.join('\n  ')}`);
};

describe('layout', () => {
  const env = useBrowser();

  for (const { label, device } of VIEWPORTS) {
    test(`the airport on ${label}: the start, the second hint, an unlock screen, the settings`, { skip: !hasScene('airport') }, async () => {
      const { page, context, errors } = await openGame(env.browser, env.server.url, '?scene=airport', { device });
      await waitGame(page, 1);
      await check(page, `the airport at its start on ${label}`);
      await shot(page, `layout-airport-start-${label}`);
      // With money, the first purchase and an earning bring the hint at the size-up button.
      assert.equal(await page.evaluate(() => window.__tarmac.core.setSaved('PersistData', 'PersistData', 'money', 600)), '');
      await page.reload();
      await waitReady(page);
      await clickAction(page, 'AddPlane', 1.3);
      const hint = (view) => view.ui.some((u) => u.text?.text === 'Open a new road');
      assert.ok(await fastPlay(page, 60, { order: [], until: hint }), 'the size-up hint shows after an earning');
      await waitGame(page, 0.3);
      await check(page, `the airport with the size-up hint on ${label}`);
      await shot(page, `layout-airport-hint-${label}`);
      // Three planes merged: the level-2 unlock screen and its claim button.
      await clickAction(page, 'AddPlane', 1.3);
      await clickAction(page, 'AddPlane', 1.3);
      await clickAction(page, 'Merge', 0.6);
      await page.locator('button[data-action~="Claim"]').waitFor({ state: 'visible', timeout: 10000 });
      await waitGame(page, 0.6);
      await check(page, `the airport's unlock screen on ${label}`);
      await shot(page, `layout-airport-unlock-${label}`);
      await page.getByRole('button', { name: 'Settings' }).click();
      await check(page, `the settings on ${label}`);
      await page.getByRole('button', { name: 'Reset progress' }).click();
      await check(page, `the reset's question on ${label}`);
      await shot(page, `layout-settings-${label}`);
      assert.deepEqual(errors, []);
      await context.close();
    });

    test(`the club on ${label}`, { skip: !hasScene('club') }, async () => {
      const { page, context, errors } = await openGame(env.browser, env.server.url, '?scene=club', { device });
      await waitGame(page, 1);
      await check(page, `the club at its start on ${label}`);
      // A few customers in, the prices climb past the balance: grey overlays.
      await fastPlay(page, 20, { order: ['InstantiateCustomer'], tapEvery: 0.5 });
      await waitGame(page, 0.5);
      await check(page, `the club after some purchases on ${label}`);
      await shot(page, `layout-club-${label}`);
      assert.deepEqual(errors, []);
      await context.close();
    });
  }

  test('the runner demo on the smallest phone', { skip: !hasScene('runner') }, async () => {
    const { page, context, errors } = await openGame(env.browser, env.server.url, '?scene=runner', { device: VIEWPORTS[0].device });
    await waitGame(page, 1);
    await check(page, 'the runner on the smallest phone');
    assert.deepEqual(errors, []);
    await context.close();
  });
});
