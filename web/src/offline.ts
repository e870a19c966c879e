// Playing offline: the service worker of the build (dist/sw.js, made by vite-plugin-pwa; see
// vite.config.ts) keeps every file of this build, so the game starts with no network once it
// has been opened. It is registered after the first frame is drawn, so that its copy of the
// build (by then mostly from the browser's cache) does not compete with the first visit. Each
// start also asks whether a new build is out; its worker then installs beside the old one and
// waits until no page of the old build is open: the player gets the new version on the next
// start, never a mix of two.
export function keepForOffline(): void {
  if (import.meta.env.DEV || !('serviceWorker' in navigator)) return;
  navigator.serviceWorker
    .register('./sw.js', { scope: './' })
    // A page the worker already serves asks for news (offline: none, the kept build plays).
    .then((r) => navigator.serviceWorker.controller && r.update().catch(() => {}))
    .catch((e) => console.warn(`the game will not start offline: ${(e as Error).message ?? e}`));
}
