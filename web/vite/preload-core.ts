// Starts the wasm core's download with the page: a <link rel="preload"> for the built core.wasm
// in index.html, so that the core (the largest file) comes in while the script is still on its
// way, instead of after it. The core's own fetch then takes the preloaded file.
//
//   plugins: [preloadCore()]   // in vite.config.ts
import type { Plugin } from 'vite';

export function preloadCore(): Plugin {
  return {
    name: 'tarmac:preload-core',
    apply: 'build',
    transformIndexHtml(html, ctx) {
      const wasm = Object.keys(ctx.bundle ?? {}).find((f) => f.endsWith('.wasm'));
      if (!wasm) return html;
      // as=fetch with crossorigin: the same request the core makes (same origin, cors mode).
      return [{ tag: 'link', attrs: { rel: 'preload', href: `./${wasm}`, as: 'fetch', type: 'application/wasm', crossorigin: '' }, injectTo: 'head' }];
    },
  };
}
