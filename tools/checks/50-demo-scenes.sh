#!/usr/bin/env bash
# The demo scenes of the runner pieces and the samples: each validates, and, when the tool has
# the sim command, plays headless for 30 seconds without input.
set -euo pipefail
cd "$(dirname "$0")/../.."
tool=build/release/tarmac
fail() { echo "demo scene check failed: $*"; exit 1; }
[ -x "$tool" ] || fail "$tool is not built (make build-release)"

has_sim=0
"$tool" help sim >/dev/null 2>&1 && has_sim=1
[ $has_sim -eq 1 ] || echo "no sim command in $tool: validating only"

for demo in runner balls fruit; do
  scene=assets/scenes/$demo.scene.json
  "$tool" validate "$scene" || fail "$scene does not validate"
  if [ $has_sim -eq 1 ]; then
    "$tool" sim "$demo" --seconds 30 --json >/dev/null || fail "tarmac sim $demo --seconds 30 --json exited $?"
    echo "$demo: ran 30 s headless"
  fi
done
echo "demo scene check passed"
