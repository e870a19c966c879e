// The settings panel: opened by the button named "Settings"; switches "Sound", "Music" and
// "Vibration" saved on the device under their own key and kept across a reload (sound off:
// nothing plays); "Reset progress" asks first, then starts the game on screen as new while the
// other game keeps its progress.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { PHONE, clickAction, hasScene, money, openGame, shot, useBrowser, waitGame, waitReady } from './harness.mjs';

const sw = (page, name) => page.getByRole('switch', { name });
const settings = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('tarmac/settings') ?? 'null'));

describe('settings', { skip: !hasScene('airport') }, () => {
  const env = useBrowser();

  test('the switches are saved on the device under their own key and survive a reload; with the sound off nothing plays', async () => {
    const { page, context, errors } = await openGame(env.browser, env.server.url, '?scene=airport', { device: PHONE });
    await page.getByRole('button', { name: 'Settings' }).tap();
    for (const name of ['Sound', 'Music', 'Vibration']) assert.equal(await sw(page, name).getAttribute('aria-checked'), 'true', `${name} starts on`);
    await sw(page, 'Sound').tap();
    await sw(page, 'Vibration').tap();
    assert.deepEqual(await settings(page), { sound: false, music: true, vibration: false });
    const keys = await page.evaluate(() => Object.keys(localStorage));
    assert.ok(keys.every((k) => k === 'tarmac/settings' || k.startsWith('tarmac/save/')), `keys: ${keys}`);
    await shot(page, 'settings-panel');
    await page.keyboard.press('Escape');
    assert.equal(await page.locator('#settings').isHidden(), true, 'Escape closes the panel');

    await page.reload();
    await waitReady(page);
    await page.getByRole('button', { name: 'Settings' }).tap();
    assert.equal(await sw(page, 'Sound').getAttribute('aria-checked'), 'false', 'the mute survives the reload');
    assert.equal(await sw(page, 'Music').getAttribute('aria-checked'), 'true');
    assert.equal(await sw(page, 'Vibration').getAttribute('aria-checked'), 'false');
    await page.getByRole('button', { name: 'Close' }).tap();
    await page.locator('button[data-action~="AddPlane"]').tap();
    await waitGame(page, 0.5);
    assert.equal(await page.evaluate(() => window.__tarmac.sound.started), true, 'the tap made the audio graph');
    assert.deepEqual(await page.evaluate(() => window.__tarmac.sound.played), [], 'with the sound off nothing plays');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('reset progress asks first, then starts the game on screen as new; the other game keeps its progress', { skip: !hasScene('club') }, async () => {
    const { page, context, errors } = await openGame(env.browser, env.server.url, '?scene=club', { device: PHONE });
    // The club: three customers bought (the price climbs with each).
    for (let i = 0; i < 3; i++) await clickAction(page, 'InstantiateCustomer', 0.3);
    await waitGame(page, 0.3);
    const clubPrice = await page.locator('button[data-action~="InstantiateCustomer"]').getAttribute('aria-label');
    const clubMoney = await money(page);
    // The airport: money and a plane bought.
    await page.goto(`${env.server.url}?scene=airport`);
    await waitReady(page);
    await clickAction(page, 'AddPlane', 1.3);
    await waitGame(page, 0.3);
    const price = await page.locator('button[data-action~="AddPlane"]').getAttribute('aria-label');
    assert.notEqual(price, 'Plane $5', 'the plane price has risen');

    await page.getByRole('button', { name: 'Settings' }).tap();
    await page.getByRole('button', { name: 'Reset progress' }).tap();
    assert.match(await page.locator('#settings .confirm').innerText(), /airport/i, 'the question names the game');
    assert.equal(await page.locator('button[data-action~="AddPlane"]').getAttribute('aria-label'), price, 'nothing is reset before the answer');
    await page.getByRole('button', { name: 'Yes, start over' }).tap();
    await waitGame(page, 1);
    assert.equal(await page.locator('button[data-action~="AddPlane"]').getAttribute('aria-label'), 'Plane $5', 'the airport starts as new');
    // The starting balance, and perhaps the first earnings of the free plane a new airport gets.
    const fresh = await money(page);
    assert.ok(fresh >= 8 && fresh < 30, `a new airport's balance: ${fresh}`);
    await shot(page, 'settings-after-reset');
    // A reload keeps the new start, and the club kept its own progress.
    await page.reload();
    await waitReady(page);
    await waitGame(page, 0.3);
    assert.equal(await page.locator('button[data-action~="AddPlane"]').getAttribute('aria-label'), 'Plane $5', 'a reload keeps the new start');
    assert.ok((await money(page)) < 40);
    await page.goto(`${env.server.url}?scene=club`);
    await waitReady(page);
    await waitGame(page, 0.5);
    assert.equal(await page.locator('button[data-action~="InstantiateCustomer"]').getAttribute('aria-label'), clubPrice, "the club's prices are its own");
    assert.ok((await money(page)) >= clubMoney, "the club's balance is its own");
    assert.deepEqual(errors, []);
    await context.close();
  });
});
