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

source "$here/../scratch.sh"
source "$here/../packaging.sh"
bw_build_argument "$0" "$@"
bw_require_tools library python3 Xvfb xdotool cpack dpkg-deb pkg-config c++
bw_scratch_folder brimwick-library-run

echo "== the engine installed alone, and the Debian packages =="
bw_install_and_package library dev

bounded 900 python3 "$here/library_test.py" "$root" "$scratch/prefix" "$scratch/package"
