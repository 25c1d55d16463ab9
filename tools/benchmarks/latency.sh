#!/usr/bin/env bash
# Key-to-screen latency: the time from a key press to the first screen that shows its effect,
# as a player feels it, measured by tools/latency/key_latency on a private virtual screen.
# Two cases: Q turning the first instruction picture (a fresh game for every press), and D or
# A moving the first pirate one step on the first stage. With --online, the first step again
# in a two-machine game: the measured host plays with its window, a joiner without a window
# connects through the relay of tests/e2e/relay.py at each round trip (tools/benchmarks/
# online_host.py), once in lockstep (--lockstep) and once in the game's default mode
# (rollback); a game that does not know --lockstep only plays lockstep, and its rollback rows
# say n/a. Builds the game in Release (build-latency/release) and the tool
# (build-latency/tool) first. Not part of ./test.sh.
#
# Usage: tools/benchmarks/latency.sh [--program PATH] [--presses N] [--seed K] [--out DIR]
#                                     [--screen WxH] [--online] [--rtts MS,...]
#   --program PATH  measure this built game instead of building one (say, an older build)
#   --presses N     presses measured in each case (default 30)
#   --seed K        seed of the random waits before the presses (default 1)
#   --out DIR       where the raw lists go, one file per case (default build-latency/results)
#   --screen WxH    size of the virtual screen (default 2048x1536, the game's full size)
#   --online        also measure online play, both modes, at each round trip
#   --rtts MS,...   the round trips of --online (default 0,100,200), without jitter or loss
#
# Needs cmake, Xvfb and the XTest library (Debian packages xvfb and libxtst-dev). The game
# plays in a scratch folder holding links to the data; the folder and the virtual screen are
# removed at the end, however the script ends.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
self="$root/tools/benchmarks/latency.sh"

bench_name=latency
usage_lines=13,21
source "$root/tools/benchmarks/common.sh"

program=
presses=30
seed=1
out=$root/build-latency/results
screen=2048x1536
online=0
rtts=0,100,200
while [ $# -gt 0 ]; do
  case $1 in
    --program) program=${2:-}; shift 2 || usage ;;
    --presses) presses=${2:-}; shift 2 || usage ;;
    --seed) seed=${2:-}; shift 2 || usage ;;
    --out) out=${2:-}; shift 2 || usage ;;
    --screen) screen=${2:-}; shift 2 || usage ;;
    --online) online=1; shift ;;
    --rtts) rtts=${2:-}; shift 2 || usage ;;
    *) usage ;;
  esac
done
[[ $presses =~ ^[0-9]+$ ]] && [ "$presses" -ge 1 ] || usage
[[ $seed =~ ^[0-9]+$ ]] || usage
[[ $screen =~ ^[0-9]+x[0-9]+$ ]] || usage
[ -n "$out" ] || usage
[[ $rtts =~ ^[0-9]+(,[0-9]+)*$ ]] || usage

for tool in cmake timeout Xvfb awk; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed"
done

bench_scratch_folder pirates-latency-bench

# --- Build -------------------------------------------------------------------------------

cd "$root"
build=$root/build-latency
if [ -z "$program" ]; then
  build_release_game "$build/release"
fi
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
[ -x "$program" ] || fail "no program at $program"

echo "== building the latency tool (build-latency/tool) =="
bounded 300 cmake -S "$root/tools/latency" -B "$build/tool" -DCMAKE_BUILD_TYPE=Release \
  >"$scratch/tool-configure.log" 2>&1 ||
  { tail -n 20 "$scratch/tool-configure.log" >&2; fail "configuring tools/latency"; }
bounded 600 cmake --build "$build/tool" --target key_latency >"$scratch/tool-build.log" 2>&1 ||
  { tail -n 30 "$scratch/tool-build.log" >&2; fail "building key_latency"; }
key_latency=$build/tool/key_latency

# --- The virtual screen and the game's folder --------------------------------------------

workdir=$scratch/game
game_folder "$workdir"
mkdir -p "$out"

# A private server that picks a free display number itself and writes it out; it does not
# reset between the cases, when the tool disconnects.
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset \
  3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb=$!
also_stop=$xvfb
for _ in $(seq 150); do
  grep -q '^[0-9][0-9]*$' "$scratch/display" 2>/dev/null && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
grep -q '^[0-9][0-9]*$' "$scratch/display" 2>/dev/null ||
  { cat "$scratch/xvfb.log" >&2; fail "the virtual screen did not start"; }
export DISPLAY=:$(head -n 1 "$scratch/display")
export ALSOFT_DRIVERS=null

# --- Measuring ---------------------------------------------------------------------------

# measure NAME CASE SECONDS [GAME [ARGUMENT...]]: runs the tool for one case on the game, or
# on GAME started with the arguments; its list goes to OUT/NAME.txt.
measure() {
  local name=$1 which=$2 limit=$3 game=${4:-$program}
  local arguments=()
  for argument in "${@:5}"; do
    arguments+=(--program-arg "$argument")
  done
  echo "== $name: $presses presses on $program =="
  bounded "$limit" "$key_latency" --case "$which" --program "$game" "${arguments[@]}" \
    --workdir "$workdir" --presses "$presses" --seed "$seed" --raw "$out/$name.txt.new" || {
    tail -n 10 "$workdir/program.out" >&2 2>/dev/null || true
    tail -n 10 "$workdir/brimwick.log" >&2 2>/dev/null || true
    fail "measuring $name"
  }
  mv "$out/$name.txt.new" "$out/$name.txt"
}

# measure_online RTT MODE GAME-OPTION...: the first step on the host of an online game.
measure_online() {
  local rtt=$1 mode=$2
  measure "online-$mode-$rtt" first-step $((presses * 8 + 240)) \
    "$root/tools/benchmarks/online_host.py" "$program" "$root" --rtt "$rtt" --seed "$seed" \
    -- "${@:3}"
}

load_before=$(cut -d ' ' -f 1 /proc/loadavg)
# A fresh game for every page turn: about 4 s each; the steps: about 15 a game of 12 s.
measure page-turn page-turn $((presses * 20 + 120))
measure first-step first-step $((presses * 6 + 180))
# Lockstep is the only mode of a game that does not know --lockstep.
knows_lockstep=0
"$program" --help 2>/dev/null | grep -q -- --lockstep && knows_lockstep=1
if [ "$online" = 1 ]; then
  for rtt in ${rtts//,/ }; do
    if [ "$knows_lockstep" = 1 ]; then
      measure_online "$rtt" lockstep --lockstep
      measure_online "$rtt" rollback
    else
      measure_online "$rtt" lockstep
    fi
  done
fi

# --- Table -------------------------------------------------------------------------------

# figures CASE LABEL: one row of the table from the figures line of the case's list.
figures() {
  sed -n 's/^# n=\([0-9]*\) median_ms=\([0-9.]*\) p95_ms=\([0-9.]*\) max_ms=\([0-9.]*\) min_ms=\([0-9.]*\) mean_read_ms=\([0-9.]*\) max_read_gap_ms=\([0-9.]*\) not_measured=\([0-9]*\)$/\1 \2 \3 \4 \5 \6 \7 \8/p' \
    "$out/$1.txt" |
    awk -v label="$2" '{ printf "  %-34s %4d %8.1f %8.1f %8.1f %8.1f %8.3f ms %8.1f ms %6d\n",
                         label, $1, $2, $3, $4, $5, $6, $7, $8 }'
}

echo
echo "Key-to-screen latency: from the press to the first screen that shows it, in ms"
echo "  program $program"
echo "  virtual screen $screen, seed $seed, a random wait of up to one 33 ms frame before each press"
echo
printf '  %-34s %4s %8s %8s %8s %8s %11s %11s %6s\n' "" n median p95 max min "reads every" "largest gap" "failed"
figures page-turn "page turn (Q, first picture)"
figures first-step "first step (D or A, first pirate)"
if [ "$online" = 1 ]; then
  for rtt in ${rtts//,/ }; do
    figures "online-lockstep-$rtt" "online, $rtt ms, lockstep"
    if [ "$knows_lockstep" = 1 ]; then
      figures "online-rollback-$rtt" "online, $rtt ms, rollback"
    else
      printf '  %-34s %s\n' "online, $rtt ms, rollback" "n/a: the game has no --lockstep"
    fi
  done
  echo "  online: the host's first pirate; its joiner presses no key and talks through the relay"
fi
echo
echo "  raw lists in $out"
# Other work on the machine delays the game's frames and so its latency: say how busy it was.
echo "  load average (1 min): $load_before before, $(cut -d ' ' -f 1 /proc/loadavg) after, on $(nproc) cores"
