#!/usr/bin/env bash
# Offline earnings, as `tarmac sim --away` shows them (release build), for the airport and the
# club: five minutes of play, then a start an hour later earns something, a day counts as the
# two hours of the cap, a clock an hour backwards earns nothing; a first start earns nothing.
set -euo pipefail
cd "$(dirname "$0")/../.."
tool=build/release/tarmac
[ -x "$tool" ] || { echo "no $tool: build the release preset first (make build-release)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

set +e
"$tool" sim airport --away soon >/dev/null 2>&1; rc=$?
set -e
[ $rc -eq 2 ] || { echo "tarmac sim airport --away soon must exit 2 (got $rc)"; exit 1; }

for scene in airport club; do
  played="$work/$scene"
  first=$("$tool" sim "$scene" --seconds 300 --save-dir "$played" --away 3600 --json 2>/dev/null)
  results=("$first")
  for away in 3600 86400 7200 -3600; do
    cp -r "$played" "$work/$scene.$away"
    results+=("$("$tool" sim "$scene" --seconds 1 --save-dir "$work/$scene.$away" --away "$away" --json 2>/dev/null)")
  done
  python3 - "$scene" "${results[@]}" <<'PY'
import json, sys
scene, first, hour, day, cap, back = sys.argv[1], *map(json.loads, sys.argv[2:])
earned = lambda s: (s["offline_seconds"], s["offline_earned"])
problems = []
if earned(first) != (0, 0):
    problems.append(f"a first start earned {earned(first)}")
if not (hour["offline_seconds"] == 3600 and hour["offline_earned"] > 0):
    problems.append(f"an hour away earned {earned(hour)}")
if earned(day) != earned(cap) or cap["offline_seconds"] != 7200:
    problems.append(f"a day away earned {earned(day)}, two hours {earned(cap)}: the cap is two hours")
if earned(back) != (0, 0):
    problems.append(f"a clock an hour backwards earned {earned(back)}")
if cap["offline_earned"] < hour["offline_earned"]:
    problems.append("two hours earned less than one")
if problems:
    sys.exit(f"{scene} offline: " + "; ".join(problems))
print(f"{scene} offline: an hour away earned {hour['offline_earned']:.0f}, a day (capped at 2 h) "
      f"{day['offline_earned']:.0f}, a clock an hour backwards {back['offline_earned']:.0f}")
PY
done
