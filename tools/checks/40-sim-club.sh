#!/usr/bin/env bash
# Plays the club for 15 minutes of game time with the greedy bot (release build) and checks that
# at least four stages are open at the end.
set -euo pipefail
cd "$(dirname "$0")/../.."
tool=build/release/tarmac
[ -x "$tool" ] || { echo "no $tool: build the release preset first (make build-release)"; exit 1; }
out=$("$tool" sim club --seconds 900 --seed 1 --json)
echo "$out"
python3 - "$out" <<'PY'
import json, sys
summary = json.loads(sys.argv[1])
open_stages = summary["stages_open"]
if open_stages < 4:
    sys.exit(f"the club opened {open_stages} stages in 900 s; at least 4 expected")
print(f"club: {open_stages} stages open after {summary['seconds']} s, balance {summary['balance']}")
PY
