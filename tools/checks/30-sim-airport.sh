#!/usr/bin/env bash
# Plays the airport for half an hour of game time with the greedy bot (release build) and checks
# that it got somewhere: planes of level 4 or more, and all three roads open. Also checks that
# bad arguments are refused with exit code 2.
set -euo pipefail
cd "$(dirname "$0")/../.."
tool=build/release/tarmac
[ -x "$tool" ] || { echo "no $tool: build the release preset first (make build-release)"; exit 1; }

set +e
"$tool" sim airport --seconds nothing >/dev/null 2>&1; rc=$?
set -e
[ $rc -eq 2 ] || { echo "tarmac sim airport --seconds nothing must exit 2 (got $rc)"; exit 1; }

out=$("$tool" sim airport --seconds 1800 --seed 1 --json 2>/dev/null)
echo "$out"
python3 - "$out" <<'PY'
import json, sys
s = json.loads(sys.argv[1])
planes, roads = s["planes"], s["roads"]
if len(planes) != 9:
    sys.exit(f"the summary lists {len(planes)} plane counts; nine expected")
high = sum(planes[3:])
problems = []
if high < 1:
    problems.append(f"no plane of level 4 or more (planes per level: {planes})")
if roads != 3:
    problems.append(f"{roads} roads open; all 3 expected")
if problems:
    sys.exit("airport after 1800 s: " + "; ".join(problems))
print(f"airport: {high} planes of level 4 or more, {roads} roads, {s['gates']} gates after {s['seconds']} s; "
      f"first merge at {s['first_merge_at']:.0f} s, first road at {s['first_road_at']:.0f} s")
PY
