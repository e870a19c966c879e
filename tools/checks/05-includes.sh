#!/usr/bin/env bash
# The include check (tools/check-includes.mjs): every include follows the layer graph of
# cmake/layers.cmake and the web front end reaches the core only through its API; then the
# check's own test, which plants forbidden includes in a copy of the tree and expects failures.
set -euo pipefail
cd "$(dirname "$0")/../.."
node tools/check-includes.mjs
node --test tools/check-includes.test.mjs >build/check-includes-test.log 2>&1 \
  || { cat build/check-includes-test.log; exit 1; }
grep -E '^# (pass|fail)' build/check-includes-test.log | tr '\n' ' '; echo
