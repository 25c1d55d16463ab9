#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: a normal build and the linter over
# its sources, a build with AddressSanitizer and UndefinedBehaviorSanitizer, a bounded fuzz
# run of the sprite loader, the real program end to end under a virtual display, the
# installed program and its Debian package, and the engine used by games built outside.
set -euo pipefail
cd "$(dirname "$0")"
source tools/install_deps.sh
bw_install_missing "${BW_GAME_PACKAGES[@]}" "${BW_TEST_PACKAGES[@]}"

# Machines without a display get a virtual one; machines without a sound card get
# the audio library's silent output.
if [ -z "${DISPLAY:-}" ] && [ -z "${BW_UNDER_XVFB:-}" ]; then
  export BW_UNDER_XVFB=1
  # -noreset: the server would otherwise reset whenever its last client leaves, dropping
  # connections that arrive meanwhile (each test is its own client).
  exec xvfb-run -a -s "-screen 0 2048x1536x24 -noreset" "$0" "$@"
fi
export ALSOFT_DRIVERS=null

jobs=$(nproc)
root=$(pwd)

run_unit_tests() {
  ctest --test-dir "$1" --output-on-failure -j"$jobs" "${@:2}"
}

# phase TITLE: announces the next step; the time each step took is listed at the end.
phase_times=()
phase() {
  if [ -n "${phase_title:-}" ]; then
    phase_times+=("$(printf '%5d s  %s' $((SECONDS - phase_start)) "$phase_title")")
  fi
  phase_title=$1
  phase_start=$SECONDS
  [ -z "$1" ] || echo "== $1 =="
}

phase "formatting"
tools/check_format.sh

phase "normal build"
cmake --preset test >/dev/null
cmake --build build -j"$jobs"

phase "unit tests"
run_unit_tests build

phase "the engine's API reference, with no undocumented class or function"
cmake --build build --target docs

phase "clang-tidy over the engine, the game, the tests and the tools"
tools/run_clang_tidy.sh build

phase "sanitizer build"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
cmake --preset sanitizer >/dev/null
cmake --build build-asan -j"$jobs"

phase "sanitizer unit tests"
# The leak checker's own tracer now and then crashes at a test's exit on a busy machine
# ("Tracer caught signal 11"), failing a test that passed: such a test runs again, up to twice.
# Its odds grow with the threads it must stop, so the software GL driver, which starts one a
# core, keeps to two here.
LP_NUM_THREADS=2 run_unit_tests build-asan --repeat until-pass:3

phase "fuzzing: sprite loader, replay reader, network messages, room messages, hole punch"
tools/run_fuzzer.sh 60

phase "the program end to end, and a one-minute soak of its sanitizer build"
# Screenshots of the first stage at each screen size are kept in build/screenshots.
tests/e2e/run_all.sh build/pirates "$root" --soak-program build-asan/pirates \
  --screenshots build/screenshots

phase "the installed game and its Debian package, started from an empty folder"
tests/install/run.sh build

phase "the engine from outside: installed alone, as a package, as a subdirectory"
tests/library/run.sh build

phase ""
printf '%s\n' "${phase_times[@]}"
echo "all tests passed in $((SECONDS / 60)) min $((SECONDS % 60)) s"
