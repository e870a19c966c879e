#!/usr/bin/env bash
# Browser tests: builds the web game and plays it in headless chromium (web/tests/*.test.mjs).
# Screenshots go to build/web-tests/. TARMAC_CHROMIUM names another chromium binary.
set -euo pipefail
cd "$(dirname "$0")/../.."
[ -f web/package.json ] || { echo "no web front end"; exit 0; }
./tools/build-web.sh
cd web
node --test --test-concurrency=1 tests/
