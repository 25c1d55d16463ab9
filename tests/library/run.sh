#!/usr/bin/env bash
# Uses the engine from outside, as another game's developer does: installs the engine alone
# into an empty prefix, makes the Debian packages, and checks both with the examples built
# outside the tree (tests/library/library_test.py). Needs what the install test needs, plus
# pkg-config and a compiler.
# Usage: tests/library/run.sh BUILD
#   BUILD  a configured and built build folder of the project
# Prints one line per check; the exit status is non-zero if any check failed.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

if [ $# -ne 1 ]; then
  sed -n '6,7p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
build=$(cd "$1" && pwd)

for tool in python3 Xvfb xdotool cpack dpkg-deb pkg-config c++; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "FAIL library: $tool is not installed" >&2
    exit 1
  fi
done

source "$here/../scratch.sh"
bw_scratch_folder brimwick-library-run

echo "== the engine installed alone, and the Debian packages =="
if ! cmake --install "$build" --prefix "$scratch/prefix" --component dev >"$scratch/install.txt" 2>&1; then
  cat "$scratch/install.txt"
  echo "FAIL library: cmake --install --component dev"
  exit 1
fi
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/package" >"$scratch/cpack.txt" 2>&1; then
  cat "$scratch/cpack.txt"
  echo "FAIL library: cpack -G DEB"
  exit 1
fi

bounded 900 python3 "$here/library_test.py" "$root" "$scratch/prefix" "$scratch/package"
