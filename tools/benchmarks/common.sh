# Sourced by the benchmark scripts, after they set `bench_name` (for messages), `self` (the
# script) and `usage_lines` (the lines of its header that tell its usage, as "8,14").
# bench_scratch_folder NAME: a scratch folder in `scratch`, removed however the script ends,
#   which also stops the step `bounded` is running and the processes listed in `also_stop`.
# bounded SECONDS COMMAND...: runs a step with a time limit, in the background so that a
#   signal to the script is handled at once; the limit ends the step's whole process group.
# build_release_game BUILD: configures and builds the game and replay_text in Release in BUILD;
#   sets `program`.
# game_folder DIR: makes DIR a working folder holding links to the game's data.

usage() {
  sed -n "${usage_lines}p" "$self" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

fail() {
  echo "$bench_name benchmark: FAILED: $*" >&2
  exit 1
}

bench_scratch_folder() {
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
  child=
  also_stop=
  trap bench_finish EXIT
  trap 'exit 143' TERM INT HUP
}

bench_finish() {
  for pid in $child $also_stop; do
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$scratch"
}

bounded() {
  local limit=$1
  shift
  timeout -k 10 "$limit" "$@" &
  child=$!
  local result=0
  wait "$child" || result=$?
  child=
  return $result
}

build_release_game() {
  local build=$1
  echo "== building the game in Release (${build#"$root"/}) =="
  bounded 300 cmake -S "$root" --preset release -B "$build" >"$scratch/configure.log" 2>&1 ||
    { tail -n 20 "$scratch/configure.log" >&2; fail "cmake --preset release"; }
  # replay_text reads and writes the files of input the network figures play from.
  bounded 3600 cmake --build "$build" --target pirates replay_text -j2 >"$scratch/build.log" 2>&1 ||
    { tail -n 30 "$scratch/build.log" >&2; fail "building pirates"; }
  program=$build/pirates
}

game_folder() {
  mkdir "$1"
  for entry in bw-font.ttf sprites sounds; do
    ln -s "$root/$entry" "$1/$entry"
  done
}
