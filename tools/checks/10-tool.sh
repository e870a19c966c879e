#!/usr/bin/env bash
# The native tool's commands as a user runs them: exit codes, messages and files written.
set -euo pipefail
cd "$(dirname "$0")/../.."
tool=build/release/tarmac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "tool check failed: $*"; exit 1; }

"$tool" --help | grep -q validate || fail "--help lists no validate"
set +e
"$tool" no-such-command >/dev/null 2>&1; [ $? -eq 2 ] || fail "an unknown command must exit 2"
"$tool" new-channel >/dev/null 2>&1; [ $? -eq 2 ] || fail "new-channel without a kind must exit 2"
set -e

# Channel assets: named "New Void Event", numbered when taken, never overwritten; they validate.
first=$("$tool" new-channel void --dir "$work")
second=$("$tool" new-channel void --dir "$work")
float=$("$tool" new-channel float --dir "$work")
[ "$first" = "$work/New Void Event.asset.json" ] || fail "first void channel: $first"
[ "$second" = "$work/New Void Event 1.asset.json" ] || fail "second void channel: $second"
[ "$float" = "$work/New Float Event.asset.json" ] || fail "float channel: $float"
"$tool" validate "$first" "$float" >/dev/null || fail "new channels do not validate"

# A broken file: problems on the output, exit 1.
echo '{ "type": "VoidEvnt" }' > "$work/bad.asset.json"
set +e
out=$("$tool" validate "$work/bad.asset.json" 2>&1); rc=$?
set -e
[ $rc -eq 1 ] || fail "a broken asset must exit 1 (got $rc)"
echo "$out" | grep -q "unknown asset type 'VoidEvnt'" || fail "no message for the unknown type: $out"
echo "tool check passed"
