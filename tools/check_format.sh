#!/usr/bin/env bash
# Checks that every C++ source and header of the engine, the game, the tests and the tools
# is formatted as .clang-format says; lists the files that are not. With --fix, formats them.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files 'engine/*.cpp' 'engine/*.h' 'game/*.cpp' 'game/*.h' \
  'tests/*.cpp' 'tests/*.h' 'tools/*.cpp' 'tools/*.h' 'examples/*.cpp' 'examples/*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
# Checked on every core at once; each file that is not formatted prints its own name.
mapfile -t unformatted < <(printf '%s\0' "${files[@]}" |
  xargs -0 -n 8 -P "$(nproc)" sh -c \
    'for f; do clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"; done' sh |
  sort)
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "Not formatted as .clang-format says (tools/check_format.sh --fix formats them):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "all ${#files[@]} C++ files are formatted"
