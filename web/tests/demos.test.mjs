// The runner pieces and the samples played by touch on a phone, checking what each demo did:
// the runner steered by finger drags through the doors it chose (the value on the HUD follows
// them, coins are hidden and counted); balls made by the on-screen buttons and handed back to
// the pool; fruit cut by swipes, and more fruit thrown after the first ones. On a desktop the
// keys play the same demos. Each runs once its scene is in the build.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { DESKTOP, PHONE, hasScene, openGame, shot, useBrowser, waitGame } from './harness.mjs';

const demos = ['runner', 'balls', 'fruit'];
const present = demos.filter(hasScene);
for (const d of demos) if (!present.includes(d)) console.log(`# ${d} test skipped: assets/scenes/${d}.scene.json is not in this build yet`);

/** A finger on the touch screen (Chrome DevTools Protocol touch events, as a phone sends them). */
async function finger(page) {
  const cdp = await page.context().newCDPSession(page);
  const send = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  return {
    /** Drags through `points` ([x, y] in CSS pixels), one move every `pause` ms. */
    async drag(points, pause = 16) {
      const [x0, y0] = points[0];
      await send('touchStart', [{ x: x0, y: y0, id: 1 }]);
      for (const [x, y] of points.slice(1)) {
        await page.waitForTimeout(pause);
        await send('touchMove', [{ x, y, id: 1 }]);
      }
      await send('touchEnd', []);
    },
  };
}

/** `steps` + 1 points on the line from `a` to `b`. */
const line = (a, b, steps) => Array.from({ length: steps + 1 }, (_, i) => [a[0] + ((b[0] - a[0]) * i) / steps, a[1] + ((b[1] - a[1]) * i) / steps]);

const uiText = (page, name) => page.locator(`[data-name="${name}"]`).first().innerText();
const rendererCount = (page, material) =>
  page.evaluate((m) => window.__tarmac.lastView().renderers.filter((r) => r.material === m).length, material);

describe('demos', { skip: present.length ? false : 'no demo scenes in this build yet' }, () => {
  const env = useBrowser();

  test('runner: finger drags pick the doors, the value follows them, coins are collected', { skip: !present.includes('runner') && 'no runner scene yet' }, async () => {
    const { page, context, errors } = await openGame(env.browser, env.server.url, '?scene=runner', { device: PHONE });
    const touch = await finger(page);
    const box = await page.locator('#world').boundingBox();
    const y = box.y + box.height * 0.7;
    // The lanes are 2.6 units either side of the middle; a drag across the screen moves 12 units.
    const lanePx = (2.6 / 12) * box.width;
    const drag = (px) => touch.drag(line([box.x + box.width / 2, y], [box.x + box.width / 2 + px, y], 6));
    assert.equal(await uiText(page, 'Value'), 'Value 1');
    await drag(-lanePx); // Gate 1: "+4" on the left (and coin 1)
    await page.waitForFunction(() => document.querySelector('[data-name="Value"]').innerText !== 'Value 1', null, { timeout: 15000 });
    assert.equal(await uiText(page, 'Value'), 'Value 5', 'took the left door: 1 + 4');
    await drag(2 * lanePx); // Gate 2: "x3" on the right
    await page.waitForFunction(() => document.querySelector('[data-name="Value"]').innerText !== 'Value 5', null, { timeout: 15000 });
    assert.equal(await uiText(page, 'Value'), 'Value 15', 'took the right door: 5 x 3');
    // Staying right: Gate 3's "-5" (and coin 3, in the right lane before it).
    await page.waitForFunction(() => document.querySelector('[data-name="Value"]').innerText !== 'Value 15', null, { timeout: 15000 });
    assert.equal(await uiText(page, 'Value'), 'Value 10', 'ran on through the right door: 15 - 5');
    await shot(page, 'demo-runner-phone');
    // Coins: the HUD's count is the number of coins hidden on the track.
    const coins = Number((await uiText(page, 'Stats')).match(/Coins (\d+)/)[1]);
    assert.ok(coins >= 1, `coins collected: ${coins}`);
    assert.equal(await rendererCount(page, 'Coin'), 7 - coins, 'each collected coin is hidden');
    assert.equal(await uiText(page, 'Raises'), 'Door raises: 3', "each door passed raised the doors' channel");
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('runner: the arrow keys steer on a desktop', { skip: !present.includes('runner') && 'no runner scene yet' }, async () => {
    const { page, context, errors } = await openGame(env.browser, env.server.url, '?scene=runner', { device: DESKTOP });
    const playerX = () => page.evaluate(() => window.__tarmac.lastView().renderers.find((r) => r.material === 'Player').position[0]);
    await page.keyboard.down('ArrowRight');
    await waitGame(page, 0.4);
    await page.keyboard.up('ArrowRight');
    await waitGame(page, 0.2);
    const x = await playerX();
    assert.ok(x > 2, `moved right: x = ${x}`);
    await page.keyboard.down('ArrowLeft');
    await waitGame(page, 0.3);
    await page.keyboard.up('ArrowLeft');
    await waitGame(page, 0.2);
    assert.ok((await playerX()) < x - 1.5, 'and back left');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('balls: the on-screen buttons make red and blue balls that go back to the pool', { skip: !present.includes('balls') && 'no balls scene yet' }, async () => {
    const { page, context, errors } = await openGame(env.browser, env.server.url, '?scene=balls', { device: PHONE });
    const red = page.getByRole('button', { name: /RED BALL/ });
    const blue = page.getByRole('button', { name: /BLUE BALL/ });
    assert.match(await red.innerText(), /Space/, 'the key it stands for, as a hint for keyboards');
    assert.match(await blue.innerText(), /Ctrl/);
    await waitGame(page, 4.2); // the three starter balls have gone
    assert.equal(await rendererCount(page, 'RedBall'), 0);
    assert.equal(await rendererCount(page, 'BlueBall'), 0);
    // The game time, frame by frame, at which the count of balls of a colour first reads `n`.
    const when = (material, n) =>
      page
        .waitForFunction(
          ([m, k]) => {
            const v = window.__tarmac.lastView();
            return v.renderers.filter((x) => x.material === m).length === k && v.time;
          },
          [material, n],
          { polling: 'raf', timeout: 30000 },
        )
        .then((h) => h.jsonValue());
    await red.tap();
    await red.tap();
    const redOut = await when('RedBall', 2); // two taps, two red balls
    await blue.tap();
    const blueOut = await when('BlueBall', 1);
    await shot(page, 'demo-balls-phone');
    // Each goes back to the pool after its lifetime (red 4 s, blue 6 s).
    const redBack = await when('RedBall', 0);
    const blueBack = await when('BlueBall', 0);
    assert.ok(redBack - redOut > 3.9 && redBack - redOut < 4.2, `the second red ball was out for ${(redBack - redOut).toFixed(2)} s`);
    assert.ok(blueBack - blueOut > 5.9 && blueBack - blueOut < 6.2, `the blue ball was out for ${(blueBack - blueOut).toFixed(2)} s`);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('balls: Space and Control make them on a desktop', { skip: !present.includes('balls') && 'no balls scene yet' }, async () => {
    const { page, context, errors } = await openGame(env.browser, env.server.url, '?scene=balls', { device: DESKTOP });
    await waitGame(page, 4.2);
    await page.keyboard.press('Space');
    await page.keyboard.press('ControlLeft');
    await waitGame(page, 0.1); // both Control keys in one frame make one ball
    await page.keyboard.press('ControlRight');
    await waitGame(page, 0.3);
    assert.equal(await rendererCount(page, 'RedBall'), 1);
    assert.equal(await rendererCount(page, 'BlueBall'), 2);
    await shot(page, 'demo-balls-desktop');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('fruit: swipes cut the fruit, and more keeps coming after the first three', { skip: !present.includes('fruit') && 'no fruit scene yet' }, async () => {
    const { page, context, errors } = await openGame(env.browser, env.server.url, '?scene=fruit', { device: PHONE });
    const touch = await finger(page);
    const box = await page.locator('#world').boundingBox();
    // Where the fruit is on the screen: the scene's camera looks along +z, unturned.
    const fruitOnScreen = () =>
      page.evaluate(() => {
        const v = window.__tarmac.lastView();
        const c = v.camera;
        const t = Math.tan((c.fieldOfView * Math.PI) / 360);
        const [w, h] = [innerWidth, innerHeight];
        return v.renderers
          .filter((r) => r.material === 'Melon' || r.material === 'Orange')
          .map((r) => {
            const d = r.position[2] - c.position[2];
            const x = (r.position[0] - c.position[0]) / (d * t * (w / h));
            const y = (r.position[1] - c.position[1]) / (d * t);
            return [((x + 1) / 2) * w, ((1 - y) / 2) * h];
          })
          .filter(([x, y]) => x > 10 && x < w - 10 && y > 80 && y < h - 80);
      });
    const cut = async () => Number((await uiText(page, 'Score')).match(/Cut (\d+)/)[1]);
    const deadline = Date.now() + 60000;
    let strokes = 0;
    while ((await cut()) < 4 && Date.now() < deadline) {
      const seen = await fruitOnScreen();
      if (!seen.length) {
        await page.waitForTimeout(50);
        continue;
      }
      // A quick stroke up the screen through the highest fruit (thrown fruit moves mostly up
      // and down, so the stroke meets it wherever it has got to).
      const [x] = seen.reduce((a, b) => (b[1] < a[1] ? b : a));
      await touch.drag(line([x, box.height - 10], [x, 10], 40), 8);
      strokes++;
      if (strokes === 2) await shot(page, 'demo-fruit-phone');
    }
    const done = await cut();
    assert.ok(done >= 4, `cut ${done} fruit in ${strokes} strokes; three hang there at the start, the rest are thrown`);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('fruit: a click does not leave the blade cutting', { skip: !present.includes('fruit') && 'no fruit scene yet' }, async () => {
    const { page, context, errors } = await openGame(env.browser, env.server.url, '?scene=fruit', { device: DESKTOP });
    const box = await page.locator('#world').boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    await waitGame(page, 0.1);
    // The click's trail is left where the click was; hovering afterwards does not move the
    // blade (it is idle), so no trail follows the pointer.
    await page.mouse.move(box.x + 20, box.y + box.height / 2, { steps: 10 });
    await waitGame(page, 0.1);
    const trails = await page.evaluate(() => window.__tarmac.lastView().trails.map((t) => t.position[0]));
    assert.ok(trails.length <= 1, 'at most the click\'s trail, for its last second');
    for (const x of trails) assert.ok(Math.abs(x) < 0.3, `the trail stays at the click (x = ${x}), it does not follow the hover`);
    assert.deepEqual(errors, []);
    await context.close();
  });
});
