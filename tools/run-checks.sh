#!/usr/bin/env bash
# Runs every executable script in tools/checks/ in name order; any failure fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
for c in tools/checks/*; do
  [ -x "$c" ] || continue
  echo "== check $(basename "$c")"
  if ! "$c"; then echo "check failed: $(basename "$c")"; status=1; fi
done
exit $status
