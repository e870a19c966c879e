#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for a few seconds on its corpus (fuzz/corpus/<name>),
# under the address and undefined-behaviour sanitizers. FUZZ_SECONDS sets the time per target.
# The content target is also seeded with the shipped scenes and templates, and given a
# dictionary of the registry's type, field and operation names (written by the target itself).
set -euo pipefail
cd "$(dirname "$0")/../.."
ls fuzz/*_fuzz.cpp >/dev/null 2>&1 || { echo "no fuzz targets"; exit 0; }
[ -f build/fuzz/build.ninja ] || cmake --preset fuzz >/dev/null
mkdir -p build/fuzz
cmake --build --preset fuzz -j 6 >build/fuzz/build.log 2>&1 || { tail -n 40 build/fuzz/build.log; exit 1; }
seconds=${FUZZ_SECONDS:-10}
for src in fuzz/*_fuzz.cpp; do
  name=$(basename "$src" .cpp)
  seeds=fuzz/corpus/$name
  work=build/fuzz/corpus-$name
  mkdir -p "$work"
  args=("$work")
  [ -d "$seeds" ] && args+=("$seeds")
  if [ "$name" = content_fuzz ]; then
    TARMAC_FUZZ_DICT=build/fuzz/content.dict "build/fuzz/fuzz/$name" >/dev/null 2>&1
    args=(-dict=build/fuzz/content.dict -max_len=262144 "${args[@]}" assets/scenes assets/templates)
  elif [ "$name" = type_fuzz ]; then
    args=(-max_len=1024 -len_control=0 "${args[@]}")  # a scene takes a few hundred choices
  fi
  echo "fuzzing $name for ${seconds}s"
  ASAN_OPTIONS=detect_leaks=1 "build/fuzz/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix=build/fuzz/ "${args[@]}" >"build/fuzz/$name.log" 2>&1 \
    || { tail -n 40 "build/fuzz/$name.log"; exit 1; }
  grep -E '^(#[0-9]+\s+DONE|Done)' "build/fuzz/$name.log" | tail -n 1 || true
done
