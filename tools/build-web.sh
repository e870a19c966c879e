#!/usr/bin/env bash
# Builds the browser game: the wasm core (web/src/wasm, from the wasm preset) and the front end
# (web/dist). Used by `make play`, `make build-web` and the browser check.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f web/node_modules/.package-lock.json ] || (cd web && npm ci --no-audit --no-fund --loglevel=error)
[ -f build/wasm/build.ninja ] || cmake --preset wasm >/dev/null
cmake --build build/wasm --target tarmac_web -j "${JOBS:-4}"
(cd web && npm run --silent build >/dev/null)
echo "web build: web/dist"
