#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the engine, the game, the tests and the
# tools (with the headers of those folders that they include), one file per core at a time,
# using the compile commands of a configured build. Prints the findings and fails on any;
# prints the time taken. A source that passed before is checked again only when it, a header
# of the tree, its compile command, .clang-tidy or clang-tidy itself has changed since.
#   tools/run_clang_tidy.sh [BUILD]      (default build, the test preset's folder)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build}
if [ ! -f "$build/compile_commands.json" ]; then
  echo "no $build/compile_commands.json: configure with cmake --preset test first" >&2
  exit 1
fi

# Writes the compile database clang-tidy reads, lists the sources to check and their keys.
# Sources the build does not compile (the fuzzers, the benchmarks, the latency tool) borrow
# the compile command of a game test, whose include paths and definitions cover them all:
# clang-tidy only parses them, so the fuzzers' and benchmarks' own build options are not needed.
database=$build/clang-tidy
passed=$database/passed-keys.txt
mkdir -p "$database"
touch "$passed"
python3 - "$root" "$build/compile_commands.json" "$database" "$(clang-tidy --version)" <<'PYTHON'
import hashlib, json, pathlib, re, sys
root, source, database, version = pathlib.Path(sys.argv[1]), sys.argv[2], pathlib.Path(sys.argv[3]), sys.argv[4]
# clang would take the compiler's precompiled headers, beside their prefix headers, for its own
# and fail: the sources include what they use, so the prefix is left out.
precompiled = re.compile(r" -Winvalid-pch| -include \S*/cmake_pch\.hxx")
entries = json.load(open(source))
for entry in entries:
    if "command" in entry:
        entry["command"] = precompiled.sub("", entry["command"])
known = {pathlib.Path(entry["file"]).resolve() for entry in entries}
template = next(e for e in entries if "/tests/game/" in e["file"])
for folder in ("tests", "tools"):
    for path in sorted((root / folder).rglob("*.cpp")):
        if path.resolve() not in known:
            command = template["command"].replace(template["file"], str(path))
            entries.append({"directory": template["directory"], "command": command, "file": str(path)})
json.dump(entries, open(database / "compile_commands.json", "w"), indent=1)

folders = ("engine", "game", "tests", "tools")
checked = re.compile(r"(engine|game)/[^/]+\.cpp|(tests|tools)/.+\.cpp")
shared = hashlib.sha256(version.encode() + (root / ".clang-tidy").read_bytes())
for header in sorted(p for folder in folders for p in (root / folder).rglob("*.h")):
    shared.update(str(header).encode() + header.read_bytes())
passed = set((database / "passed-keys.txt").read_text().split())
with open(database / "keys.txt", "w") as keys, open(database / "files.txt", "w") as files:
    for entry in entries:
        path = pathlib.Path(entry["file"]).resolve()
        if not path.is_relative_to(root) or not checked.fullmatch(str(path.relative_to(root))):
            continue
        key = shared.copy()
        key.update(entry.get("command", " ".join(entry.get("arguments", []))).encode())
        key.update(path.read_bytes())
        keys.write(key.hexdigest() + "\n")
        if key.hexdigest() not in passed:
            files.write("^" + re.escape(str(path)) + "$\n")
PYTHON
mapfile -t files <"$database/files.txt"
if [ ${#files[@]} -eq 0 ]; then
  echo "clang-tidy passed: nothing changed since the last clean run"
  exit 0
fi

output=$build/clang-tidy-output.txt
start=$(date +%s)
status=0
run-clang-tidy -clang-tidy-binary clang-tidy -p "$database" -quiet -j"$(nproc)" \
  -header-filter="^$root/(engine|game|tests|tools)/" "${files[@]}" >"$output" 2>&1 || status=$?
seconds=$(($(date +%s) - start))

if [ "$status" -ne 0 ]; then
  # Only the findings and their context: not the commands, nor the counts of warnings in
  # system headers that were passed over.
  noise="^clang-tidy(-[0-9]+)? |warnings? generated\.$|^Suppressed|^Use -header-filter"
  grep -vE "$noise|^Error while processing" "$output" >&2 || true
  echo "clang-tidy FAILED after ${seconds} s (${#files[@]} files); see $output" >&2
  exit 1
fi
cp "$database/keys.txt" "$passed"
echo "clang-tidy passed in ${seconds} s (${#files[@]} of $(wc -l <"$passed") files checked, the others unchanged)"
