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

if [ $# -ne 1 ]; then
  sed -n '6,7p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
build=$(cd "$1" && pwd)

for tool in python3 Xvfb xdotool cpack dpkg-deb dpkg-shlibdeps desktop-file-validate file; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "FAIL install: $tool is not installed" >&2
    exit 1
  fi
done

# Everything is made in a scratch folder, removed whatever ends the script.
source "$here/../scratch.sh"
bw_scratch_folder pirates-install-run

echo "== install rules and the Debian package =="
if ! cmake --install "$build" --prefix "$scratch/prefix" --component game >"$scratch/install.txt" 2>&1; then
  cat "$scratch/install.txt"
  echo "FAIL install: cmake --install"
  exit 1
fi
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/package" >"$scratch/cpack.txt" 2>&1; then
  cat "$scratch/cpack.txt"
  echo "FAIL install: cpack -G DEB"
  exit 1
fi
# The game's package; the engine's developer package beside it is tests/library's.
debs=("$scratch"/package/brimwick_*.deb)
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
echo "package: $(basename "${debs[0]}")"

bounded 600 python3 "$here/install_test.py" "$scratch/prefix" "${debs[0]}" "$root" "$version"
