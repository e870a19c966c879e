// For the benchmarks: the airport full of planes. Every road, the helipad and every gate bought
// and `planes` planes saved, spread over the nine levels; the page reloads and waits until they
// are all back and no more arrive (the fleet controller brings them one per second per level; ten
// minutes at most).
export const PLANE_ROLE = 1; // RendererRole.Plane (web/src/view.ts)

/** Planes in the page's last view. */
export const planesShown = (page) =>
  page.evaluate((role) => window.__tarmac.lastView().renderers.filter((r) => r.role === role).length, PLANE_ROLE);

/** Fills the airport open in `page` with `planes` planes; `ready` waits for the reloaded page. */
export async function fillAirport(page, planes, ready) {
  const per = Math.ceil(planes / 9);
  await page.evaluate((n) => {
    const core = window.__tarmac.core;
    for (let l = 1; l <= 9; l++) core.setSaved('PersistData', 'PersistData', `lvl${l}planes`, n, true);
    core.setSaved('PersistData', 'PersistData', 'activeRoads', 4, true); // three roads and the helipad
    core.setSaved('PersistData', 'PersistData', 'activeGates', 10, true);
  }, per);
  await page.reload();
  await ready();
  const deadline = Date.now() + 600000;
  while ((await planesShown(page)) < planes && Date.now() < deadline) await page.waitForTimeout(1000);
  // The fleet comes back in whole levels (up to `per` of each): wait until the last ones are in
  // (no new plane for three seconds), so that the measured frames see no arrivals.
  for (let last = -1, still = 0; still < 3 && Date.now() < deadline; ) {
    await page.waitForTimeout(1000);
    const n = await planesShown(page);
    still = n === last ? still + 1 : 0;
    last = n;
  }
}
