#!/usr/bin/env bash
# Replay figures: how fast `pirates --replay FILE --verify` checks the whole winning game
# (tests/replays/win.bwr) against real time, and how big replay files are, both the winning
# game and a minute of busy two-player play recorded in a window under a virtual screen.
# Builds the game in Release (build-release) first. Not part of ./test.sh.
#
# Usage: tools/benchmarks/replay.sh [--runs N] [--seconds S] [--seed K]
#   --runs N     how many times --verify plays the winning game (default 5)
#   --seconds S  how long the recorded play lasts (default 60)
#   --seed K     the seed of the random key presses, so that runs compare (default 1)
#
# The recorded play is seeded random presses of both pirates' keys; when both pirates die
# the game ends by itself, and a new recording game takes the rest of the keys, so the
# sizes are given for each game and for all of them. Every recording is checked with
# --verify. Needs xvfb-run, Xvfb and xdotool. Everything the game writes (its log, the
# recordings) goes to a scratch folder that is removed at the end.
set -euo pipefail

# The game's frame: 33 ms of game time.
FRAME_MS=33

root=$(cd "$(dirname "$0")/../.." && pwd)
self="$root/tools/benchmarks/replay.sh"

# The keys of each pirate: jump, walk left, walk right, stab, shoot.
PIRATE_KEYS=("w a d e r" "i j l o p")

bench_name=replay
usage_lines=7,10
source "$root/tools/benchmarks/common.sh"

# --- The key script ----------------------------------------------------------------------

# pirate_events KEYS SECONDS START_MS: one pirate's presses and releases as lines
# "MILLISECONDS down|up KEY", from the shell's seeded random numbers. A pirate walks one way
# for a while (often jumping, stabbing or shooting on the way), or taps a key, then pauses
# briefly: over two presses a second, as a busy player makes them. Every press is
# released before the end and is held at least two frames, so the game sees it.
pirate_events() {
  local -a keys
  read -r -a keys <<<"$1"
  local end_ms=$(($2 * 1000)) t=$3 last_walk=1
  local jump=${keys[0]} stab=${keys[3]} shoot=${keys[4]} walk hold tap_at tap_key tap r
  while [ $((t + 2000)) -lt "$end_ms" ]; do
    r=$((RANDOM % 100))
    if [ "$r" -lt 45 ]; then
      # Walk, mostly on the way it went before.
      if [ $((RANDOM % 100)) -ge 70 ]; then
        last_walk=$((3 - last_walk))
      fi
      walk=${keys[$last_walk]}
      hold=$((350 + RANDOM % 900))
      echo "$t down $walk"
      if [ $((RANDOM % 100)) -lt 70 ]; then
        case $((RANDOM % 3)) in
          0) tap_key=$jump ;;
          1) tap_key=$stab ;;
          *) tap_key=$shoot ;;
        esac
        tap=$((70 + RANDOM % 100))
        tap_at=$((t + 100 + RANDOM % (hold - tap - 150)))
        echo "$tap_at down $tap_key"
        echo "$((tap_at + tap)) up $tap_key"
      fi
      t=$((t + hold))
      echo "$t up $walk"
    else
      if [ "$r" -lt 65 ]; then
        tap_key=$jump
      elif [ "$r" -lt 88 ]; then
        tap_key=$stab
      else
        tap_key=$shoot
      fi
      tap=$((70 + RANDOM % 250))
      echo "$t down $tap_key"
      t=$((t + tap))
      echo "$t up $tap_key"
    fi
    t=$((t + 30 + RANDOM % 130))
  done
}

# key_chain SECONDS SEED EVENTS: both pirates' events (kept in the file EVENTS) merged in time
# order, as one xdotool command chain ("keydown K sleep S keyup K ..."), one word a line, so
# that a single xdotool process keeps the timing rather than one process started per key.
# The events are drawn in this shell, not in a pipeline's subshell, which would reseed.
key_chain() {
  RANDOM=$2
  {
    pirate_events "${PIRATE_KEYS[0]}" "$1" 0
    pirate_events "${PIRATE_KEYS[1]}" "$1" 170
  } >"$3"
  sort -s -n -k1,1 "$3" | awk '
    { if ($1 > now) { printf "sleep\n%.3f\n", ($1 - now) / 1000; now = $1 }
      print ($2 == "down" ? "keydown" : "keyup"); print $3 }'
}

# --- Inside the virtual screen -----------------------------------------------------------

# start_recording WORKDIR N: starts game N recording into WORKDIR/play-N.bwr (its output in
# WORKDIR/play-N.out and .err), waits for its window, gives it the focus and starts the
# first stage (Q turns the instruction page, U starts). Sets `game` to its process id.
start_recording() {
  local workdir=$1 n=$2 window
  "$root/build-release/pirates" --record "$workdir/play-$n.bwr" \
    >"$workdir/play-$n.out" 2>"$workdir/play-$n.err" </dev/null &
  game=$!
  window=$(timeout 60 xdotool search --sync --name '^Brimwick$' 2>/dev/null | head -n 1) || true
  [ -n "$window" ] || { echo "game $n: its window did not open within 60 s" >&2; return 1; }
  timeout 10 xdotool windowfocus --sync "$window" ||
    { echo "game $n: cannot give its window the focus" >&2; return 1; }
  timeout 10 xdotool key --delay 100 q u || { echo "game $n: cannot press Q and U" >&2; return 1; }
}

# end_of_game N: waits for game N to end (30 s at most) and checks its exit status.
end_of_game() {
  local status=0
  timeout 30 tail --pid="$game" -f /dev/null ||
    { echo "game $1 did not end within 30 s" >&2; return 1; }
  wait "$game" || status=$?
  game=
  [ "$status" -eq 0 ] || { echo "game $1 exited with status $status" >&2; return 1; }
}

# record_inside WORKDIR SECONDS CHAIN_FILE: run by this script under xvfb-run. Plays the key
# chain (SECONDS long) into recording games: when both pirates are dead the game ends by
# itself, and the next game starts and takes the rest of the chain, so that the whole time
# is played. When the chain is done, Escape ends the last game. Writes one line per game
# into WORKDIR/games: "N escape|dead".
record_inside() {
  local workdir=$1 seconds=$2 chain_file=$3 n=1
  local -a chain
  game=
  chain_pid=
  trap 'for p in $game $chain_pid; do kill -TERM "$p" 2>/dev/null; wait "$p" 2>/dev/null; done' EXIT
  trap 'exit 143' TERM INT
  cd "$workdir"
  mapfile -t chain <"$chain_file"
  : >games
  start_recording "$workdir" "$n"
  timeout $((seconds + 60)) xdotool "${chain[@]}" &
  chain_pid=$!
  while kill -0 "$chain_pid" 2>/dev/null; do
    if ! kill -0 "$game" 2>/dev/null; then
      echo "$n dead" >>games
      end_of_game "$n"
      n=$((n + 1))
      start_recording "$workdir" "$n"
    fi
    sleep 0.1
  done
  wait "$chain_pid" || { chain_pid=; echo "the key chain did not run to its end" >&2; return 1; }
  chain_pid=
  if kill -0 "$game" 2>/dev/null; then
    echo "$n escape" >>games
    timeout 10 xdotool key Escape || true
  else
    echo "$n dead" >>games
  fi
  end_of_game "$n"
}

if [ "${1:-}" = --record-inside ]; then
  shift
  record_inside "$@"
  exit
fi

# --- Arguments, tools, scratch folder ----------------------------------------------------

runs=5
seconds=60
seed=1
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=${2:-}; shift 2 || usage ;;
    --seconds) seconds=${2:-}; shift 2 || usage ;;
    --seed) seed=${2:-}; shift 2 || usage ;;
    *) usage ;;
  esac
done
for number in "$runs" "$seconds" "$seed"; do
  [[ $number =~ ^[0-9]+$ ]] || usage
done
[ "$runs" -ge 1 ] && [ "$seconds" -ge 5 ] || usage

for tool in cmake timeout xvfb-run Xvfb xdotool awk sort; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed"
done

bench_scratch_folder pirates-replay-bench

# The game plays from a working folder holding its data, as from the project root.
workdir=$scratch/game
game_folder "$workdir"
export ALSOFT_DRIVERS=null
win=$root/tests/replays/win.bwr
[ -f "$win" ] || fail "no winning game at $win"

# --- Build -------------------------------------------------------------------------------

cd "$root"
build_release_game "$root/build-release"
[ -x "$program" ] || fail "no program at $program after the build"

# verify FILE OUT: `pirates --replay FILE --verify` in the working folder, without a
# display; its summary line goes to OUT and the wall time around the process, start-up and
# loading included, into verify_wall (seconds).
verify() {
  local started ended result=0
  started=$EPOCHREALTIME
  bounded 300 env -u DISPLAY -C "$workdir" "$program" --replay "$1" --verify >"$2" 2>"$2.err" ||
    result=$?
  ended=$EPOCHREALTIME
  if [ "$result" -ne 0 ]; then
    cat "$2" "$2.err" >&2
    tail -n 5 "$workdir/brimwick.log" >&2 2>/dev/null || true
    fail "--verify of $1 exited with status $result"
  fi
  verify_wall=$(awk -v a="$started" -v b="$ended" 'BEGIN { printf "%.6f\n", b - a }')
}

# summary_field OUT NAME: frames, hash or seconds from a --verify summary line
#   FILE: N frames verified, final state hash H, in S s (R times real time)
# The program's seconds come from its ratio, which is printed with more digits than its
# seconds: seconds = frames x 33 ms / ratio.
summary_field() {
  sed -n 's/.*: \([0-9]*\) frames verified, final state hash \([0-9a-f]*\), in \([0-9.]*\) s (\([0-9]*\) times real time).*/\1 \2 \3 \4/p' "$1" |
    awk -v want="$2" -v ms="$FRAME_MS" '
      { if (want == "frames") print $1
        else if (want == "hash") print $2
        else if ($4 > 0) printf "%.6f\n", $1 * ms / 1000 / $4
        else print $3 }'
}

# median and min of numbers, one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
minimum() { sort -g | head -n 1; }

# --- 1. Verifying the winning game -------------------------------------------------------

echo "== --verify of the winning game, $runs runs =="
own_times=()
wall_times=()
frames=
hash=
for run in $(seq 1 "$runs"); do
  out=$scratch/verify-$run.txt
  verify "$win" "$out"
  cat "$out"
  run_frames=$(summary_field "$out" frames)
  run_hash=$(summary_field "$out" hash)
  [ -n "$run_frames" ] && [ -n "$run_hash" ] || fail "no summary line from --verify: $(cat "$out")"
  if [ -z "$frames" ]; then
    frames=$run_frames
    hash=$run_hash
  elif [ "$run_frames" != "$frames" ] || [ "$run_hash" != "$hash" ]; then
    fail "run $run verified $run_frames frames, hash $run_hash; run 1 verified $frames, hash $hash"
  fi
  own_times+=("$(summary_field "$out" seconds)")
  wall_times+=("$verify_wall")
done
game_s=$(awk -v f="$frames" -v ms="$FRAME_MS" 'BEGIN { printf "%.1f", f * ms / 1000 }')
own_median=$(printf '%s\n' "${own_times[@]}" | median)
own_min=$(printf '%s\n' "${own_times[@]}" | minimum)
wall_median=$(printf '%s\n' "${wall_times[@]}" | median)
wall_min=$(printf '%s\n' "${wall_times[@]}" | minimum)
echo "wall times (s): ${wall_times[*]}"

# --- 2. Recording a minute of busy play --------------------------------------------------

echo "== recording ${seconds} s of random two-player play under a virtual screen (seed $seed) =="
chain_file=$scratch/keys.txt
key_chain "$seconds" "$seed" "$scratch/events.txt" >"$chain_file"
presses=$(grep -c '^keydown$' "$chain_file" || true)
bounded $((seconds + 300)) xvfb-run -a -s "-screen 0 2048x1536x24" \
  "$self" --record-inside "$workdir" "$seconds" "$chain_file" || {
  for err in "$workdir"/play-*.err; do
    [ -f "$err" ] && sed "s|^|$(basename "$err"): |" "$err" >&2
  done
  tail -n 10 "$workdir/brimwick.log" >&2 2>/dev/null || true
  fail "recording the busy play"
}
[ -s "$workdir/games" ] || fail "the recording left no list of its games"
rows=$scratch/rows.txt
: >"$rows"
while read -r n ended; do
  recorded=$workdir/play-$n.bwr
  [ -s "$recorded" ] || fail "the recording of game $n is missing or empty"
  out=$scratch/verify-play-$n.txt
  verify "$recorded" "$out"
  sed "s|$recorded|busy play, game $n|" "$out"
  play_frames=$(summary_field "$out" frames)
  [ -n "$play_frames" ] && [ "$play_frames" -gt 0 ] || fail "no frames verified in game $n"
  echo "$n $ended $play_frames $(stat -c %s "$recorded")" >>"$rows"
done <"$workdir/games"
win_bytes=$(stat -c %s "$win")

# --- Table -------------------------------------------------------------------------------

awk -v frames="$frames" -v game_s="$game_s" -v runs="$runs" -v hash="$hash" \
    -v own_med="$own_median" -v own_min="$own_min" -v wall_med="$wall_median" -v wall_min="$wall_min" \
    -v win_bytes="$win_bytes" -v ms="$FRAME_MS" -v seconds="$seconds" -v seed="$seed" \
    -v presses="$presses" '
  function per_minute(bytes, f) { return bytes / (f * ms / 1000) * 60 }
  function row(name, f, bytes) {
    printf "  %-40s %7d %8.1f %8d %10.0f\n", name, f, f * ms / 1000, bytes, per_minute(bytes, f)
  }
  { n[NR] = $1; ended[NR] = $2; f[NR] = $3; bytes[NR] = $4
    all_f += $3; all_bytes += $4 }
  END {
    print ""
    printf "Replay figures (release build; game time = frames x %d ms)\n", ms
    printf "\n--verify of the winning game: %d frames = %.1f s of game time, %d runs, hash %s\n",
           frames, game_s, runs, hash
    printf "  %-36s %12s %12s\n", "", "median", "min"
    printf "  %-36s %10.4f s %10.4f s\n", "program'"'"'s own timing", own_med, own_min
    printf "  %-36s %10.0fx %10.0fx\n", "  times real time", game_s / own_med, game_s / own_min
    printf "  %-36s %10.4f s %10.4f s\n", "wall time, start-up included", wall_med, wall_min
    printf "  %-36s %10.0fx %10.0fx\n", "  times real time", game_s / wall_med, game_s / wall_min
    printf "  goal at least 100x: %s\n", (game_s / wall_med >= 100 ? "met" : "NOT MET")
    printf "\nReplay file sizes\n"
    printf "  %-40s %7s %8s %8s %10s\n", "", "frames", "game s", "bytes", "bytes/min"
    row("winning game (tests/replays/win.bwr)", frames, win_bytes)
    for (i = 1; i <= NR; i++)
      row(sprintf("busy play, game %d (%s)", n[i], ended[i] == "dead" ? "both pirates died" : "Escape"),
          f[i], bytes[i])
    if (NR > 1)
      row(sprintf("busy play, all %d games", NR), all_f, all_bytes)
    printf "  busy play: %d s of keys, seed %d: %d presses and as many releases, %.1f presses\n",
           seconds, seed, presses, presses / seconds / 2
    printf "    a second per pirate; a new game started whenever both pirates died;\n"
    printf "    every recording verified (--verify exit 0)\n"
    printf "  goal winning game well under 100 KB: %s (%.1f KB)\n",
           (win_bytes < 100 * 1024 ? "met" : "NOT MET"), win_bytes / 1024
  }' "$rows"
