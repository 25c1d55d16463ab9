#!/usr/bin/env bash
# Installs a built game into a temporary prefix, makes its Debian package, and checks both
# as a player gets them (tests/install/install_test.py). Needs a display-less machine's
# tools only: Xvfb and xdotool, as the end-to-end tests, plus dpkg-deb and
# desktop-file-validate.
# Usage: tests/install/run.sh BUILD
#   BUILD  a configured and built build folder of the project
# Prints one line per check; the exit status is non-zero if any check failed.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

source "$here/../scratch.sh"
source "$here/../packaging.sh"
bw_build_argument "$0" "$@"
bw_require_tools install python3 Xvfb xdotool cpack dpkg-deb dpkg-shlibdeps \
  desktop-file-validate file
# Everything is made in a scratch folder, removed whatever ends the script.
bw_scratch_folder pirates-install-run

echo "== install rules and the Debian package =="
bw_install_and_package install game
# The game's package; the engine's developer package beside it is tests/library's.
debs=("$scratch"/package/brimwick_*.deb)
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
echo "package: $(basename "${debs[0]}")"

bounded 600 python3 "$here/install_test.py" "$scratch/prefix" "${debs[0]}" "$root" "$version"
