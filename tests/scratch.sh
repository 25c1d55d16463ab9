# Sourced by the test scripts that drive the real program.
# bw_scratch_folder NAME: makes a scratch folder (also TMPDIR, so checks make theirs in
# it); whatever ends the script stops the checks still running and removes it.
# bounded SECONDS COMMAND...: runs a check in the background with a time limit, so that a
# signal to the script is handled at once; returns its status.
# bounded_start SECONDS OUTPUT COMMAND...: starts a check as bounded does, its standard
# output and error going to the file OUTPUT, and returns at once with its id in $!.
# bounded_wait ID: waits for a check that bounded_start started; returns its status.

bw_scratch_folder() {
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
  export TMPDIR=$scratch
  children=()
  trap bw_finish EXIT
  trap 'exit 143' TERM INT
}

# Safe under set -e too: a check already gone, or ended by the signal, stops nothing here.
bw_finish() {
  local pid
  for pid in "${children[@]}"; do
    kill -TERM "$pid" 2>/dev/null || true
  done
  for pid in "${children[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$scratch"
}

bounded_start() {
  local seconds=$1 output=$2
  shift 2
  timeout --foreground -k 10 "$seconds" "$@" >"$output" 2>&1 &
  children+=("$!")
}

bounded_wait() {
  wait "$1"
  local result=$? pid left=()
  for pid in "${children[@]}"; do
    [ "$pid" = "$1" ] || left+=("$pid")
  done
  children=("${left[@]}")
  return $result
}

bounded() {
  local seconds=$1
  shift
  timeout --foreground -k 10 "$seconds" "$@" &
  children+=("$!")
  bounded_wait "$!"
}
