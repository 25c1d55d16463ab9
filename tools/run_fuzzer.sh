#!/usr/bin/env bash
# Builds the sprite loader fuzzer with clang and runs it for a bounded time on a copy of
# the seed corpus. Fails on any crash, leak or sanitizer report; prints the executions
# and coverage reached. Inputs of up to a megabyte reach what a forged header could
# make the loader allocate, and the memory limit turns any such amplification into a
# finding.
#   tools/run_fuzzer.sh [SECONDS]      (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-60}
build=$root/build-fuzz

# The fuzz preset builds in $build with clang and instruments the engine for coverage too
# (fuzzer-no-link), not only the fuzzer's own source, so that the loader's branches guide
# the search.
cmake --preset fuzz >/dev/null
cmake --build "$build" --target sprite_fuzzer -j2

corpus=$build/fuzz-corpus
artifacts=$build/fuzz-artifacts
output=$build/fuzz-output.txt
rm -rf "$corpus" "$artifacts"
mkdir -p "$corpus" "$artifacts"
cp tools/fuzz/corpus/* "$corpus"/

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"

status=0
"$build/sprite_fuzzer" "$corpus" \
  -max_total_time="$seconds" -detect_leaks=1 -print_final_stats=1 -timeout=10 \
  -max_len=1048576 -rss_limit_mb=512 \
  -dict="$root/tools/fuzz/sprite.dict" -artifact_prefix="$artifacts/" >"$output" 2>&1 || status=$?

grep -E "^#[0-9]+[[:space:]]+(INITED|DONE)" "$output" || true
executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$output" | tail -n 1 || true)
coverage=$(grep -E "^#[0-9]+[[:space:]]" "$output" | grep -oE "cov: [0-9]+ ft: [0-9]+" | tail -n 1 || true)
echo "executions: ${executions:-unknown}"
echo "coverage: ${coverage:-unknown} (edges and features)"

if [ "$status" -ne 0 ] ||
  grep -qE "ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|SUMMARY: " "$output" ||
  [ -n "$(ls -A "$artifacts")" ]; then
  echo "sprite fuzzer FAILED (exit status $status); see $output and $artifacts" >&2
  grep -E -A 30 "ERROR:|runtime error:" "$output" | head -n 60 >&2 || true
  exit 1
fi
echo "sprite fuzzer passed: no crash, leak or sanitizer report in ${seconds} s"
