// Screenshots of every scene as a phone player sees it: the airport at the start, after five
// minutes of play and with every road open, the club at the start and after a few minutes, and
// each demo. A small bot plays in fast time (the core ticked at a fixed step from the page,
// tapping the lit buttons the way `tarmac sim` does), so minutes of play take seconds.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { PHONE, fastPlay, hasScene, openGame, shot, useBrowser, waitGame } from './harness.mjs';

const AIRPORT_ORDER = ['Claim', 'Merge', 'AddRoad', 'AddGate', 'AddPlane'];
const CLUB_ORDER = ['MergeCustomer', 'InstantiateCustomer', 'InstantiateCustomer', 'Upgrade'];

describe('screens', () => {
  const env = useBrowser();

  test('the airport at the start, at five minutes and with every road open', { skip: !hasScene('airport') }, async () => {
    const { page, context, errors } = await openGame(env.browser, env.server.url, '?scene=airport', { device: PHONE });
    await waitGame(page, 1.5);
    await shot(page, 'screen-airport-start');
    // The start's plane, on the ground in the middle of the screen, reads at a glance. It lands
    // in game time: played there fast, with no taps, so that a slow machine does not wait on it.
    await fastPlay(page, 60, { order: [], until: (view) => view.renderers.some((r) => r.role === 1 && r.position[1] <= 1) });
    await page.evaluate(() => delete window.__tarmac.bot); // the bot starts afresh below
    const size = await page.waitForFunction(
      (role) => {
        const t = window.__tarmac;
        const h = innerHeight;
        for (const r of t.lastView().renderers) {
          if (r.role !== role || r.position[1] > 1) continue;
          const s = t.renderer.screenLength(r.id);
          if (s && s.y > h * 0.35 && s.y < h * 0.65) return s;
        }
        return null;
      },
      1, // RendererRole.Plane
      { timeout: 60000 },
    );
    const { length } = await size.jsonValue();
    assert.ok(length >= 56, `a level-1 plane is ${length.toFixed(1)} CSS px long on a 390 px wide screen`);
    await fastPlay(page, 300, { order: AIRPORT_ORDER, press: true });
    await waitGame(page, 1);
    await shot(page, 'screen-airport-5min');
    // Every road open: four road surfaces in the view.
    const allRoads = (view) => view.ui.some((u) => /^max$/i.test(u.text?.text ?? '')) ||
      view.renderers.filter((r) => /^Road\b/.test(r.material)).length >= 4;
    const reached = await fastPlay(page, 900, { order: AIRPORT_ORDER, press: true, until: allRoads });
    assert.ok(reached, 'every road opens within twenty minutes of play');
    await waitGame(page, 2);
    await shot(page, 'screen-airport-all-roads');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('the club at the start and after three minutes', { skip: !hasScene('club') }, async () => {
    const { page, context, errors } = await openGame(env.browser, env.server.url, '?scene=club', { device: PHONE });
    await waitGame(page, 1.5);
    await shot(page, 'screen-club-start');
    await fastPlay(page, 180, { order: CLUB_ORDER, tapEvery: 0.125, rotate: true });
    await waitGame(page, 1);
    await shot(page, 'screen-club-3min');
    assert.deepEqual(errors, []);
    await context.close();
  });

  for (const name of ['runner', 'balls', 'fruit']) {
    test(`the ${name} demo`, { skip: !hasScene(name) }, async () => {
      const { page, context, errors } = await openGame(env.browser, env.server.url, `?scene=${name}`, { device: PHONE });
      await waitGame(page, 2);
      await shot(page, `screen-demo-${name}`);
      assert.deepEqual(errors, []);
      await context.close();
    });
  }
});
