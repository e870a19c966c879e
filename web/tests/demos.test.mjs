// The runner pieces and the samples start in the browser without console errors and read
// their input. Each runs once its scene is in the build.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { DESKTOP, hasScene, launchBrowser, openGame, shot, startServer, waitGame } from './harness.mjs';

const demos = ['runner', 'balls', 'fruit'];
const present = demos.filter(hasScene);
for (const d of demos) if (!present.includes(d)) console.log(`# ${d} test skipped: assets/scenes/${d}.scene.json is not in this build yet`);

describe('demos', { skip: present.length ? false : 'no demo scenes in this build yet' }, () => {
  let server, browser;
  before(async () => {
    server = await startServer();
    browser = await launchBrowser();
  });
  after(async () => {
    await browser?.close();
    await server?.stop();
  });

  for (const name of demos) {
    test(`${name} plays with the pointer and the keys`, { skip: !present.includes(name) && `no ${name} scene yet` }, async () => {
      const { page, context, errors } = await openGame(browser, server.url, `?scene=${name}`, { device: DESKTOP });
      await waitGame(page, 0.5);
      const box = await page.locator('#world').boundingBox();
      await page.mouse.move(box.x + box.width / 2, box.y + box.height * 0.6);
      await page.mouse.down();
      await page.mouse.move(box.x + box.width * 0.7, box.y + box.height * 0.4, { steps: 8 });
      await page.mouse.up();
      await page.keyboard.press('Space');
      await page.keyboard.press('ControlLeft');
      await waitGame(page, 1);
      assert.ok((await page.evaluate(() => window.__tarmac.lastView().renderers.length)) > 0);
      await shot(page, `demo-${name}`);
      assert.deepEqual(errors, []);
      await context.close();
    });
  }
});
