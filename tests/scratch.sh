# Sourced by the test scripts that drive the real program.
# bw_scratch_folder NAME: makes a scratch folder (also TMPDIR, so checks make theirs in
# it); whatever ends the script stops the check that `bounded` is running and removes it.
# bounded SECONDS COMMAND...: runs a check in the background with a time limit, so that a
# signal to the script is handled at once; returns its status.

bw_scratch_folder() {
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
  export TMPDIR=$scratch
  child=
  trap bw_finish EXIT
  trap 'exit 143' TERM INT
}

bw_finish() {
  if [ -n "$child" ]; then
    kill -TERM "$child" 2>/dev/null
    wait "$child" 2>/dev/null
  fi
  rm -rf "$scratch"
}

bounded() {
  local seconds=$1
  shift
  timeout --foreground -k 10 "$seconds" "$@" &
  child=$!
  wait "$child"
  local result=$?
  child=
  return $result
}
