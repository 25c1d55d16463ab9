#!/usr/bin/env bash
# End-to-end tests of the built game: screens, keys, failure paths, replays, network, rooms
# across home routers (as root: it builds network namespaces) and soak.
# Usage: tests/e2e/run_all.sh PROGRAM ROOT [--soak-program PATH] [--soak-seconds N] [--screenshots DIR]
#   PROGRAM         the built pirates program
#   ROOT            the project root, whose sprites/, sounds/ and bw-font.ttf are the game's data
#   --soak-program  the program the soak plays, normally the sanitizer build (default: PROGRAM)
#   --soak-seconds  how long the soak plays (default 60; 0 skips it)
#   --screenshots   a folder for instructions.png, stage.png and the stage at each screen size
# The frame-timing library libswap_timer.so is taken from PROGRAM's folder.
# Prints one line per check; the exit status is non-zero if any check failed.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ $# -lt 2 ]; then
  sed -n '3,9p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
program=$1
root=$2
shift 2
soak_program=$program
soak_seconds=60
screenshots=()
while [ $# -gt 0 ]; do
  case $1 in
    --soak-program) soak_program=$2; shift 2 ;;
    --soak-seconds) soak_seconds=$2; shift 2 ;;
    --screenshots) screenshots=(--screenshots "$2"); shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done

for tool in python3 Xvfb xdotool import convert; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "FAIL end-to-end: $tool is not installed" >&2
    exit 1
  fi
done
swap_timer=$(dirname "$program")/libswap_timer.so
if [ ! -f "$swap_timer" ]; then
  echo "FAIL end-to-end: no frame-timing library at $swap_timer" >&2
  exit 1
fi
for file in "$program" "$soak_program"; do
  if [ ! -x "$file" ]; then
    echo "FAIL end-to-end: no program at $file" >&2
    exit 1
  fi
done

# The checks make their working directories in a scratch folder, removed at the end.
source "$here/../scratch.sh"
bw_scratch_folder pirates-e2e-run

status=0
names=()
headers=()
ids=()

# Starts a scenario alongside those already running, its output kept in a file of its own.
#   start NAME HEADER SECONDS COMMAND...
start() {
  local name=$1 header=$2 seconds=$3
  shift 3
  bounded_start "$seconds" "$scratch/$name.out" "$@"
  names+=("$name")
  headers+=("$header")
  ids+=("$!")
}

# Waits for the scenarios started so far and prints each one's output whole, in the order
# they were started.
finish() {
  local i
  for i in "${!names[@]}"; do
    bounded_wait "${ids[$i]}" || status=1
    echo "== ${headers[$i]} =="
    cat "$scratch/${names[$i]}.out"
  done
  names=()
  headers=()
  ids=()
}

# Each scenario has its own virtual screens. The network checks pace two games through a
# relay, the desktop checks time the frames of one and the soak plays the slow sanitizer
# build: none of them runs beside another, and the checks that run beside the network
# leave the two cores room (its windows come last, when those have ended).
start e2e "end-to-end: screens, keys, log and failure paths" 600 \
  python3 "$here/e2e.py" "$program" "$root" "${screenshots[@]}"
start replay "replay: record and replay pixel for pixel, the winning game, bad files" 300 \
  python3 "$here/replay.py" "$program" "$root" "$swap_timer"
start network "network: two sides with rollback and in lockstep through a poor network, lost, refused and hostile peers" 240 \
  python3 "$here/network.py" "$program" "$root" "$swap_timer"
finish
start settings "settings: a moved key, the keys screen, pause, full screen, a corrupt file, no file" 300 \
  python3 "$here/settings.py" "$program" "$root" "$swap_timer"
finish
# The rooms' eight cases run at once, each in a world of network namespaces of its own.
start rooms "rooms: by room code across home routers, direct, relayed, refused mapping, wrong code, servers down or refusing, a full room" 300 \
  python3 "$here/rooms.py" "$program" "$root"
finish
start desktop "desktop: smaller screens, focus elsewhere, close request, a stall" 600 \
  python3 "$here/desktop.py" "$program" "$root" "$swap_timer" "${screenshots[@]}"
finish
if [ "$soak_seconds" != 0 ]; then
  start soak "soak: the winning game and ${soak_seconds} s of random keys on $soak_program" \
    $((${soak_seconds%.*} + 600)) \
    python3 "$here/soak.py" "$soak_program" "$root" --seconds "$soak_seconds"
  finish
fi
exit $status
