// The front end's build: relative paths (the page works from any folder), the wasm core as a
// file of its own (preloaded with the page: vite/preload-core.ts), a service worker that keeps
// the whole build for playing offline, and precompressed copies of every file, which `vite
// preview` sends (vite/precompressed.ts).
import { defineConfig } from 'vite';
import { VitePWA } from 'vite-plugin-pwa';
import { precompressed } from './vite/precompressed.ts';
import { preloadCore } from './vite/preload-core.ts';

export default defineConfig({
  base: './',
  build: { target: 'es2022', outDir: 'dist', assetsInlineLimit: 0, chunkSizeWarningLimit: 2000 },
  server: { host: '127.0.0.1' },
  plugins: [
    preloadCore(),
    VitePWA({
      // The worker (dist/sw.js) precaches every file of the build. A new build's worker installs
      // beside the old one and waits until no page of the old build is open, so a player gets
      // the new version, whole, on the next start. The page registers it after its first frame
      // (src/offline.ts); the manifest is public/manifest.webmanifest.
      registerType: 'prompt',
      injectRegister: false,
      manifest: false,
      workbox: {
        globPatterns: ['**/*.{html,js,css,wasm,svg,png,webmanifest}'],
        maximumFileSizeToCacheInBytes: 16 * 1024 * 1024, // the wasm core is larger than Workbox's 2 MB default
        navigateFallback: 'index.html', // ?scene=... addresses start offline too
        cleanupOutdatedCaches: true,
        inlineWorkboxRuntime: true,
      },
    }),
    precompressed(),
  ],
});
