// Precompressed copies of the build, and a preview server that sends them.
//
// After the build (after the service worker is written too), every text file and the wasm core
// in the output folder gets a gzip (.gz) and a brotli (.br) copy beside it, at the highest
// levels (too slow to do per request), where that is smaller. `vite preview` (what `make play`
// and the browser tests serve) then sends the brotli or gzip copy to a browser that accepts it,
// with its Content-Encoding, and lets browsers keep the files of assets/ for a year (their
// names change with their content) while everything else (the page, the service worker, the
// manifest) is checked again on every visit.
//
//   plugins: [precompressed()]   // in vite.config.ts, after the plugins that write files
import fs from 'node:fs';
import path from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import sirv from 'sirv';
import type { Plugin } from 'vite';

const COMPRESSIBLE = /\.(html|js|mjs|css|wasm|svg|json|webmanifest|txt)$/;
/** A copy is written only when it saves at least this share of the file. */
const WORTH = 0.05;

function* files(dir: string): Generator<string> {
  for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
    const p = path.join(dir, e.name);
    if (e.isDirectory()) yield* files(p);
    else yield p;
  }
}

/** Writes the .gz and .br copies; returns the bytes before and after, for the build's log. */
export function compressFolder(dir: string): { files: number; bytes: number; gzip: number; brotli: number } {
  const sum = { files: 0, bytes: 0, gzip: 0, brotli: 0 };
  for (const file of [...files(dir)]) {
    if (!COMPRESSIBLE.test(file)) continue;
    const data = fs.readFileSync(file);
    const gz = gzipSync(data, { level: 9 });
    const br = brotliCompressSync(data, {
      params: {
        [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
        [constants.BROTLI_PARAM_SIZE_HINT]: data.length,
        [constants.BROTLI_PARAM_MODE]: file.endsWith('.wasm') ? constants.BROTLI_MODE_GENERIC : constants.BROTLI_MODE_TEXT,
      },
    });
    sum.files++;
    sum.bytes += data.length;
    const keep = (copy: Buffer, ext: string) => {
      if (copy.length > data.length * (1 - WORTH)) return data.length;
      fs.writeFileSync(file + ext, copy);
      return copy.length;
    };
    sum.gzip += keep(gz, '.gz');
    sum.brotli += keep(br, '.br');
  }
  return sum;
}

export function precompressed(): Plugin {
  let outDir = 'dist';
  let building = false;
  return {
    name: 'tarmac:precompressed',
    configResolved(config) {
      outDir = path.resolve(config.root, config.build.outDir);
      building = config.command === 'build';
    },
    closeBundle: {
      order: 'post',
      sequential: true,
      handler() {
        if (!building || !fs.existsSync(outDir)) return;
        const s = compressFolder(outDir);
        const kb = (n: number) => `${(n / 1024).toFixed(0)} KB`;
        this.info?.(`precompressed ${s.files} files: ${kb(s.bytes)}, gzip ${kb(s.gzip)}, brotli ${kb(s.brotli)}`);
      },
    },
    configurePreviewServer(server) {
      const serve = sirv(outDir, {
        dev: true, // looks at the folder on every request: a new build is served at once
        etag: true,
        gzip: true,
        brotli: true,
        setHeaders(res, pathname) {
          res.setHeader('Cache-Control', pathname.startsWith('/assets/') ? 'public, max-age=31536000, immutable' : 'no-cache');
        },
      });
      // Before Vite's own compression and file serving, which would compress again on the fly.
      server.middlewares.use((req, res, next) => serve(req, res, next));
    },
  };
}
