#!/usr/bin/env bash
# Rollback figures: a two-machine game played on this machine through a relay that delays,
# jitters and loses datagrams (tests/e2e/relay.py), at 100 +- 10 ms round trip and 2 % loss,
# for M minutes in lockstep (--lockstep) and then M minutes in the game's default mode
# (rollback). Prints for each mode the rollbacks a minute, their mean and longest length and
# the frames replayed a minute (from each side's "Rollback:" log line), the frames that waited
# for the other side a minute, each side's processor time per frame against the same frames
# played alone, and the bytes a second each way. A game without --lockstep plays lockstep
# only, and its rollback row says n/a. Builds the game in Release (build-release) first
# unless given a program. Not part of ./test.sh.
#
# Usage: tools/benchmarks/rollback.sh [--program PATH] [--minutes M] [--rtt MS] [--loss PERCENT]
#   --program PATH  measure this built game (replay_text built beside it) instead of building one
#   --minutes M     how long each mode plays (default 10)
#   --rtt MS        the round trip (default 100), with a jitter of a tenth of it
#   --loss PERCENT  the share of datagrams lost each way (default 2)
#
# The games play without windows in scratch folders holding links to the game's data; the
# folders are removed at the end, however the script ends.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
self="$root/tools/benchmarks/rollback.sh"

bench_name=rollback
usage_lines=12,16
source "$root/tools/benchmarks/common.sh"

program=
minutes=10
rtt=100
loss=2
while [ $# -gt 0 ]; do
  case $1 in
    --program) program=${2:-}; shift 2 || usage ;;
    --minutes) minutes=${2:-}; shift 2 || usage ;;
    --rtt) rtt=${2:-}; shift 2 || usage ;;
    --loss) loss=${2:-}; shift 2 || usage ;;
    *) usage ;;
  esac
done
[[ $minutes =~ ^[0-9]+(\.[0-9]+)?$ ]] && [ "${minutes%.*}${minutes#*.}" != 0 ] || usage
[[ $rtt =~ ^[0-9]+$ ]] || usage
[[ $loss =~ ^[0-9]+(\.[0-9]+)?$ ]] || usage

for tool in cmake timeout python3; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed"
done

bench_scratch_folder pirates-rollback-bench

if [ -z "$program" ]; then
  build_release_game "$root/build-release"
fi
[ -x "$program" ] || fail "no program at $program"

# Two modes of `minutes`, and room for starting, checking and replaying each game.
limit=$(awk -v m="$minutes" 'BEGIN { printf "%d", 2 * m * 60 * 1.5 + 600 }')
TMPDIR=$scratch bounded "$limit" python3 "$root/tools/benchmarks/rollback_figures.py" \
  "$program" "$root" --minutes "$minutes" --rtt "$rtt" \
  --jitter "$(awk -v r="$rtt" 'BEGIN { print r / 10 }')" --loss "$loss" ||
  fail "a game did not play through (see above)"
