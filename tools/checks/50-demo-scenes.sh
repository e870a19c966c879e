#!/usr/bin/env bash
# The demo scenes of the runner pieces and the samples: each validates, plays headless for 30
# seconds without input, and plays 60 seconds with its bot, which must show the demo at work
# (doors passed and coins collected, balls made from both keys and handed back to the pool,
# fruit cut). A seeded run of each plays the same twice.
set -euo pipefail
cd "$(dirname "$0")/../.."
tool=build/release/tarmac
fail() { echo "demo scene check failed: $*"; exit 1; }
[ -x "$tool" ] || fail "$tool is not built (make build-release)"

for demo in runner balls fruit; do
  scene=assets/scenes/$demo.scene.json
  "$tool" validate "$scene" || fail "$scene does not validate"
  "$tool" sim "$demo" --seconds 30 --bot none --json >/dev/null || fail "tarmac sim $demo --seconds 30 --bot none exited $?"
  a=$("$tool" sim "$demo" --seconds 60 --seed 7 --json) || fail "tarmac sim $demo --seconds 60 exited $?"
  b=$("$tool" sim "$demo" --seconds 60 --seed 7 --json) || fail "tarmac sim $demo --seconds 60 exited $?"
  python3 - "$demo" "$a" "$b" <<'PY' || exit 1
import json, sys
demo, a, b = sys.argv[1], json.loads(sys.argv[2]), json.loads(sys.argv[3])
for s in (a, b):
    s.pop("sim_fps", None)
if a != b:
    sys.exit(f"demo scene check failed: two runs of {demo} with --seed 7 differ:\n{a}\n{b}")
problems = []
if demo == "runner":
    if a["runs"] < 3: problems.append(f"{a['runs']} runs finished in 60 s; the track loops, 3 expected")
    if a["doors_passed"] < 3 * 6: problems.append(f"{a['doors_passed']} doors passed; one of each of the six groups a run expected")
    if a["coins_collected"] < 3: problems.append(f"{a['coins_collected']} coins collected")
    if a["best_value"] <= 1: problems.append(f"the best run ended at {a['best_value']}: the bot picks the better doors")
    print(f"runner: {a['runs']} runs, {a['doors_passed']} doors passed, best value {a['best_value']}, {a['coins_collected']} coins")
elif demo == "balls":
    if min(a["balls_made"]) < 10: problems.append(f"balls made per key: {a['balls_made']}")
    if min(a["balls_returned"]) < 5: problems.append(f"balls handed back to the pool per key: {a['balls_returned']}")
    print(f"balls: made {a['balls_made']} (Space, Control), returned {a['balls_returned']}, pool sizes {a['pool_sizes']}")
elif demo == "fruit":
    if a["fruit_thrown"] < 40: problems.append(f"{a['fruit_thrown']} fruit thrown in 60 s; the thrower keeps them coming")
    if a["fruit_cut"] < 20: problems.append(f"{a['fruit_cut']} fruit cut")
    print(f"fruit: {a['fruit_thrown']} thrown, {a['fruit_cut']} cut, {a['fruit_missed']} missed")
if problems:
    sys.exit(f"demo scene check failed: {demo}: " + "; ".join(problems))
PY
done
echo "demo scene check passed"
