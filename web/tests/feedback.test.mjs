// Feedback in the browser: the audio graph made on the first tap, a sound for every purchase,
// earning, merge, unlock and locked tap, vibration on merges and unlocks, a locked button that
// says why ("Need $2 more", "Open a road first", "MAX") in a bubble inside the screen, income
// popups that tell their amount, and the club's music.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { PHONE, clickAction, fastPlay, hasScene, openGame, shot, useBrowser, waitGame, waitReady, withMoney } from './harness.mjs';

// Records every vibration the page asks for.
const VIBRATE = () => {
  window.__vibrations = [];
  Object.defineProperty(navigator, 'vibrate', { configurable: true, value: (p) => (window.__vibrations.push(p), true) });
};
const played = (page) => page.evaluate(() => [...window.__tarmac.sound.played]);
const vibrations = (page) => page.evaluate(() => window.__vibrations.length);
const tapWorld = async (page) => {
  const box = await page.locator('#world').boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height * 0.5);
};
const button = (page, action) => page.locator(`button[data-action~="${action}"]`);

// Taps a locked button and returns what its bubble says (checked to lie inside the screen).
async function why(page, action) {
  const b = button(page, action);
  assert.equal(await b.getAttribute('aria-disabled'), 'true', `${action} is locked`);
  await b.tap({ force: true });
  const said = await page.waitForFunction(() => {
    const bubble = document.querySelector('.why');
    if (!bubble) return null;
    const r = bubble.getBoundingClientRect(), s = document.querySelector('#stage').getBoundingClientRect();
    return { text: bubble.textContent, inside: r.left >= s.left && r.right <= s.right && r.top >= s.top && r.bottom <= s.bottom };
  });
  const { text, inside } = await said.jsonValue();
  assert.ok(inside, `the bubble "${text}" stays on the screen`);
  return text;
}

describe('feedback', { skip: !hasScene('airport') }, () => {
  const env = useBrowser();

  test('the audio graph is made on the first tap; buying, earning, merging and unlocking each sound, merges and unlocks vibrate', async () => {
    const context = await env.browser.newContext(PHONE);
    await context.addInitScript(VIBRATE);
    const { page, errors } = await openGame(env.browser, env.server.url, '?scene=airport', { context });
    await withMoney(page, 600);
    assert.equal(await page.evaluate(() => window.__tarmac.sound.started), false, 'no audio before a tap');
    await tapWorld(page);
    assert.equal(await page.evaluate(() => window.__tarmac.sound.started), true, 'audio from the first tap');
    await button(page, 'AddPlane').tap();
    await page.waitForFunction(() => window.__tarmac.sound.played.includes('buy'));
    // The plane earns at a gate: a popup with the amount, and a chime.
    const found = await page.waitForFunction(() => window.__tarmac.lastView().texts.find((t) => /^\+\$\d/.test(t.text))?.text, null, { timeout: 60000 });
    const popup = await found.jsonValue();
    assert.match(popup, /^\+\$\d+(\.\d+)?[KMBT]?$/, `the popup tells the amount: ${popup}`);
    await page.waitForFunction(() => window.__tarmac.sound.played.includes('earn'));
    await shot(page, 'feedback-popup');
    // Two more planes, then a merge: a merge sound and a vibration, then the unlock screen's.
    await clickAction(page, 'AddPlane', 1.3);
    await clickAction(page, 'AddPlane', 1.3);
    const shaken = await vibrations(page);
    await waitGame(page, 0.2);
    await button(page, 'Merge').tap();
    await page.waitForFunction(() => window.__tarmac.sound.played.includes('merge'), null, { timeout: 10000 });
    await page.waitForFunction(() => window.__tarmac.sound.played.includes('unlock'), null, { timeout: 10000 });
    assert.ok((await vibrations(page)) >= shaken + 2, 'the merge and the unlock vibrate');
    await shot(page, 'feedback-merge-unlock');
    // The merged planes are gone from the screen too: every renderer of the view drawn once.
    const drawn = await page.evaluate(() => {
      const t = window.__tarmac;
      return { shown: t.renderer.renderersShown, inView: t.lastView().renderers.filter((r) => r.color[3] > 0.002).length };
    });
    assert.equal(drawn.shown, drawn.inView, 'renderers drawn against renderers shown by the view');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a locked button says why when tapped: the missing amount, a road to open first, MAX', async () => {
    const { page, context, errors } = await openGame(env.browser, env.server.url, '?scene=airport', { device: PHONE });
    await withMoney(page, 2);
    assert.equal(await why(page, 'AddPlane'), 'Need $3 more');
    assert.ok((await played(page)).includes('locked'), 'a locked tap sounds');
    await shot(page, 'feedback-why-money');
    // The base road's gates all bought: the income upgrade waits for a road.
    await withMoney(page, 900);
    for (let i = 0; i < 3; i++) await clickAction(page, 'AddGate', 0.2);
    await waitGame(page, 0.3);
    assert.equal(await why(page, 'AddGate'), 'Open a road first');
    // Every road and the helipad bought: the size-up is complete.
    await withMoney(page, 4000);
    for (let i = 0; i < 4; i++) await clickAction(page, 'AddRoad', 0.3);
    await clickAction(page, 'Claim', 0.3);
    await waitGame(page, 0.3);
    assert.equal(await why(page, 'AddRoad'), 'MAX');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('the club plays music from the first tap, and its balance and prices read at a glance', { skip: !hasScene('club') }, async () => {
    const { page, context, errors } = await openGame(env.browser, env.server.url, '?scene=club', { device: PHONE });
    assert.equal(await page.evaluate(() => window.__tarmac.core.setSaved('PersistData', 'ClubData', 'money', 2637.021)), '');
    await page.reload();
    await waitReady(page);
    await waitGame(page, 0.5);
    assert.equal(await page.locator('[data-ui="money"]').innerText(), '2.64K');
    assert.equal(await page.evaluate(() => window.__tarmac.sound.musicPlaying), false);
    await tapWorld(page);
    await page.waitForFunction(() => window.__tarmac.sound.musicPlaying);
    await page.locator('button[data-action~="InstantiateCustomer"]').tap();
    await page.waitForFunction(() => window.__tarmac.sound.played.includes('buy'));
    await fastPlay(page, 1, { order: [] });
    assert.deepEqual(errors, []);
    await context.close();
  });
});
