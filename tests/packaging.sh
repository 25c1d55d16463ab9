# Sourced by the scripts that install a built project and make its Debian packages
# (tests/install/run.sh, tests/library/run.sh), after tests/scratch.sh.
# bw_build_argument SCRIPT ARGS...: sets build to the one build folder given, or prints the
# script's usage (its lines 6 and 7) and exits with 2.
# bw_require_tools LABEL TOOL...: fails the check LABEL unless every tool is installed.
# bw_install_and_package LABEL COMPONENT: installs that component of the build into
# $scratch/prefix and makes the Debian packages in $scratch/package; fails LABEL otherwise.

bw_build_argument() {
  local script=$1
  shift
  if [ $# -ne 1 ]; then
    sed -n '6,7p' "$script" | sed 's/^# \{0,1\}//' >&2
    exit 2
  fi
  build=$(cd "$1" && pwd)
}

bw_require_tools() {
  local label=$1 tool
  shift
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "FAIL $label: $tool is not installed" >&2
      exit 1
    fi
  done
}

bw_install_and_package() {
  local label=$1 component=$2
  if ! cmake --install "$build" --prefix "$scratch/prefix" --component "$component" \
    >"$scratch/install.txt" 2>&1; then
    cat "$scratch/install.txt"
    echo "FAIL $label: cmake --install --component $component"
    exit 1
  fi
  if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/package" \
    >"$scratch/cpack.txt" 2>&1; then
    cat "$scratch/cpack.txt"
    echo "FAIL $label: cpack -G DEB"
    exit 1
  fi
}
