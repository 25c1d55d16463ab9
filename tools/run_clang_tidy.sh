#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the engine, the game and the tools'
# sources (and the engine's and game's headers they include), one file per core at a time,
# using the compile commands of a configured build. Prints the findings and fails on any;
# prints the time taken.
#   tools/run_clang_tidy.sh [BUILD]      (default build, the test preset's folder)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build}
if [ ! -f "$build/compile_commands.json" ]; then
  echo "no $build/compile_commands.json: configure with cmake --preset test first" >&2
  exit 1
fi

output=$build/clang-tidy-output.txt
start=$(date +%s)
status=0
run-clang-tidy -clang-tidy-binary clang-tidy -p "$build" -quiet -j"$(nproc)" \
  -header-filter="^$root/(engine|game)/" \
  "^$root/(engine|game)/[^/]+\.cpp$" "^$root/tools/[^/]+\.cpp$" >"$output" 2>&1 || status=$?
seconds=$(($(date +%s) - start))

if [ "$status" -ne 0 ]; then
  # Only the findings and their context: not the commands, nor the counts of warnings in
  # system headers that were passed over.
  noise="^clang-tidy(-[0-9]+)? |warnings? generated\.$|^Suppressed|^Use -header-filter"
  grep -vE "$noise|^Error while processing" "$output" >&2 || true
  echo "clang-tidy FAILED after ${seconds} s; see $output" >&2
  exit 1
fi
echo "clang-tidy passed in ${seconds} s"
