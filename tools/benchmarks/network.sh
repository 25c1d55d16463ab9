#!/usr/bin/env bash
# Network figures: a two-machine game played on this machine through a relay that delays,
# jitters and loses datagrams (tests/e2e/relay.py), at 50, 100 and 200 ms round trip with 2 %
# loss and a jitter of 10 % of the round trip, about a minute each. Prints the bytes a second
# each way with the IPv4 and UDP headers (and as kbit/s, and as a share of a 10 Mbit/s video
# stream), the input delay the game chose and the frames per minute that had to wait for the
# other side. Each game's two recordings must be identical and pass --verify. Builds the game
# in Release (build-release) first unless given a program. Not part of ./test.sh.
#
# Usage: tools/benchmarks/network.sh [--program PATH] [--seconds S] [--soak]
#   --program PATH  measure this built game instead of building one
#   --seconds S     how long each game plays (default 60)
#   --soak          then play 10 minutes at 100 ms and 2 % loss, checking that the two sides
#                   never go apart (identical recordings that --verify accepts)
#
# The games play without windows in a scratch folder holding links to the game's data; the
# folder is removed at the end, however the script ends.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
self="$root/tools/benchmarks/network.sh"

bench_name=network
usage_lines=10,14
source "$root/tools/benchmarks/common.sh"

program=
seconds=60
soak_minutes=0
while [ $# -gt 0 ]; do
  case $1 in
    --program) program=${2:-}; shift 2 || usage ;;
    --seconds) seconds=${2:-}; shift 2 || usage ;;
    --soak) soak_minutes=10; shift ;;
    *) usage ;;
  esac
done
[[ $seconds =~ ^[0-9]+$ ]] && [ "$seconds" -ge 5 ] || usage

for tool in cmake timeout python3; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed"
done

bench_scratch_folder pirates-network-bench

if [ -z "$program" ]; then
  build_release_game "$root/build-release"
fi
[ -x "$program" ] || fail "no program at $program"

# Three games of `seconds`, the soak, and room for starting and checking each.
limit=$((3 * (seconds + 90) + soak_minutes * 60 + 300))
TMPDIR=$scratch bounded "$limit" python3 "$root/tools/benchmarks/network_figures.py" \
  "$program" "$root" --seconds "$seconds" --soak-minutes "$soak_minutes" ||
  fail "a game did not play through (see above)"
