#!/usr/bin/env python3
"""Checks that every piece of code in a guide is quoted from a file that is compiled.

usage: python3 tools/check_guide_snippets.py GUIDE

A code block in GUIDE follows a line `<!-- quote PATH -->` (the whole file) or
`<!-- quote PATH REGION -->`: the lines between the two lines `// [REGION]` of PATH
(relative to the project root), less their common indentation and less the marker lines
of other regions. A C++ block with no quote line, a quote of a missing file or region, or
a block that differs from its source fails the check. Prints one line per fault.
"""

import os
import re
import sys
import textwrap

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
QUOTE = re.compile(r"^<!-- quote (\S+)(?: (\S+))? -->$")
MARKER = re.compile(r"^\s*// \[[a-z-]+\]$")


def region(path, name):
    """The quoted text of a file or of one region of it; None when it is missing."""
    try:
        with open(os.path.join(ROOT, path), encoding="utf-8") as source:
            lines = source.read().splitlines()
    except OSError:
        return None
    if name is None:
        return lines
    marker = "// [%s]" % name
    ends = [i for i, line in enumerate(lines) if line.strip() == marker]
    if len(ends) != 2:
        return None
    kept = [line for line in lines[ends[0] + 1:ends[1]] if not MARKER.match(line)]
    return textwrap.dedent("\n".join(kept)).splitlines()


def check(guide_path):
    """The faults of the guide, one message each."""
    with open(guide_path, encoding="utf-8") as guide:
        lines = guide.read().splitlines()
    faults = []
    quote = None
    i = 0
    while i < len(lines):
        line = lines[i]
        found = QUOTE.match(line)
        if found:
            quote = (found.group(1), found.group(2), i + 1)
        elif line.startswith("```") and line != "```":
            end = lines.index("```", i + 1) if "```" in lines[i + 1:] else len(lines)
            block = lines[i + 1:end]
            if quote is None:
                if line.strip() == "```cpp":
                    faults.append("line %d: a C++ block quotes no source" % (i + 1))
            else:
                path, name, at = quote
                wanted = region(path, name)
                if wanted is None:
                    faults.append("line %d: %s has no region %s" % (at, path, name))
                elif block != wanted:
                    faults.append("line %d: the block differs from %s %s" % (at, path, name or ""))
            quote = None
            i = end
        elif line.strip():
            quote = None
        i += 1
    return faults


def main():
    if len(sys.argv) != 2:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    faults = check(sys.argv[1])
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
