#!/usr/bin/env bash
# Builds the sprite loader, replay reader, network message, room message, settings, hole
# punch and relay protocol fuzzers with clang and runs them all at once, for half the given
# time, each on a copy of its own seed corpus. Fails on any crash, leak or sanitizer report from
# any of them; prints the executions and coverage each reached.
# Sprite inputs of up to a megabyte reach what a forged header could make the loader
# allocate, and the memory limit turns any such amplification into a finding; replay inputs
# of up to 16 KB hold a whole recorded game; network, room and relay inputs go a little past
# their largest message or datagram, so that the size limit is tried too; hole punch inputs of
# up to 1 KB hold a dozen datagrams or more, enough to take a punch through its states.
#   tools/run_fuzzer.sh [SECONDS]      (default 60, at least 2)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-60}
build=$root/build-fuzz

# libFuzzer reads a time of 0 as no limit, so each fuzzer needs a second at least.
if ! [[ $seconds =~ ^[0-9]+$ ]] || [ "$seconds" -lt 2 ]; then
  echo "usage: tools/run_fuzzer.sh [SECONDS], with at least 2 seconds" >&2
  exit 2
fi

# The fuzz preset builds in $build with clang and instruments the engine for coverage too
# (fuzzer-no-link), not only the fuzzers' own sources, so that the readers' branches guide
# the search.
cmake --preset fuzz >/dev/null
cmake --build "$build" --target sprite_fuzzer replay_fuzzer net_fuzzer room_fuzzer \
  settings_fuzzer punch_fuzzer stun_fuzzer -j"$(nproc)"

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"

failed=0
time=$((seconds / 2))
pids=()
# The fuzzers run as bounded checks: one that hangs is stopped two minutes past its time,
# and any still running when the script ends early are stopped with it.
source "$root/tests/scratch.sh"
bw_scratch_folder brimwick-fuzz-run

# Starts tools/fuzz/NAME_fuzzer for $time seconds on a copy of SEEDS with NAME.dict, inputs
# of at most MAX_LEN bytes; its corpus, crash files and output go to $build/fuzz-NAME.
#   fuzz_start NAME SEEDS MAX_LEN
fuzz_start() {
  local name=$1 seeds=$2 max_len=$3
  local corpus=$build/fuzz-$name/corpus
  local artifacts=$build/fuzz-$name/artifacts
  rm -rf "$corpus" "$artifacts"
  mkdir -p "$corpus" "$artifacts"
  cp "$seeds"/* "$corpus"/
  bounded_start $((time + 120)) "$build/fuzz-$name/output.txt" "$build/${name}_fuzzer" "$corpus" \
    -max_total_time="$time" -detect_leaks=1 -print_final_stats=1 -timeout=10 \
    -max_len="$max_len" -rss_limit_mb=512 \
    -dict="$root/tools/fuzz/$name.dict" -artifact_prefix="$artifacts/"
  pids+=("$!")
}

# Waits for the fuzzer NAME started with process PID and reports what it found.
#   fuzz_report NAME PID
fuzz_report() {
  local name=$1 status=0
  local artifacts=$build/fuzz-$name/artifacts
  local output=$build/fuzz-$name/output.txt
  bounded_wait "$2" || status=$?

  echo "== $name fuzzer, $time s =="
  grep -E "^#[0-9]+[[:space:]]+(INITED|DONE)" "$output" || true
  local executions coverage
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$output" | tail -n 1 || true)
  coverage=$(grep -E "^#[0-9]+[[:space:]]" "$output" | grep -oE "cov: [0-9]+ ft: [0-9]+" |
    tail -n 1 || true)
  echo "executions: ${executions:-unknown}"
  echo "coverage: ${coverage:-unknown} (edges and features)"

  if [ "$status" -ne 0 ] ||
    grep -qE "ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|SUMMARY: " \
      "$output" ||
    [ -n "$(ls -A "$artifacts")" ]; then
    echo "$name fuzzer FAILED (exit status $status); see $output and $artifacts" >&2
    grep -E -A 30 "ERROR:|runtime error:|^[a-z]+_fuzzer: " "$output" | head -n 60 >&2 || true
    failed=1
    return
  fi
  echo "$name fuzzer passed: no crash, leak or sanitizer report in $time s"
}

# All run to the end even when one fails, so that one report shows every finding.
fuzz_start sprite tools/fuzz/corpus 1048576
fuzz_start replay tools/fuzz/replay_corpus 16384
fuzz_start net tools/fuzz/net_corpus 1300
fuzz_start room tools/fuzz/room_corpus 160
fuzz_start settings tools/fuzz/settings_corpus 4096
fuzz_start punch tools/fuzz/punch_corpus 1024
fuzz_start stun tools/fuzz/stun_corpus 4200
fuzz_report sprite "${pids[0]}"
fuzz_report replay "${pids[1]}"
fuzz_report net "${pids[2]}"
fuzz_report room "${pids[3]}"
fuzz_report settings "${pids[4]}"
fuzz_report punch "${pids[5]}"
fuzz_report stun "${pids[6]}"
exit "$failed"
