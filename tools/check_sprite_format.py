#!/usr/bin/env python3
"""Checks that the game's sprite files are well formed.

usage: python3 tools/check_sprite_format.py [FILE ...]
With no arguments every file the game loads from sprites/ is checked.

A file must hold, each line ended by a line feed and nothing else:
  frames N / width W / height H / color NAME   (in this order, one space after the tag)
  per frame: H rows of exactly W printable ASCII characters, then "end"
  last line: "eof"
and the game's own needs: at least 3 frames for stabbing sprites, at least 4
for the dolphin, at least 2 for the chest, bodies 12 x 13, action poses
16 x 13, titles at most 150 wide, instruction pages at most 89 x 27, the
ground 160 x 8.
"""

import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SPRITES = os.path.join(ROOT, "sprites")
COLORS = ("black", "red", "green", "yellow", "blue", "magenta", "cyan", "white")

CHARACTER_SETS = ("Pirate1", "Hat")
SET_SUFFIXES = ("", "_Walk_Left", "_Walk_Right", "_Stab_Left", "_Stab_Right",
                "_Shoot_Left", "_Shoot_Right")
TITLES = ("The_Gunwale", "The_Forecastle", "The_Deck", "The_Brig", "The_Hold")

# name -> (min frames, exact width or None, exact height or None, max width, max height)
RULES = {
    "Instruction1": (1, None, None, 89, 27),
    "Instruction2": (1, None, None, 89, 27),
    "Chest": (2, None, None, 150, 36),
    "Bullet_Left": (1, None, 1, 2, 1),
    "Bullet_Right": (1, None, 1, 2, 1),
    "Dolphin": (4, None, None, 16, 5),
    "Fancy_Ground": (1, 160, 8, 160, 8),
}
for t in TITLES:
    RULES[t] = (1, None, None, 150, 7)
for base in CHARACTER_SETS:
    for suffix in SET_SUFFIXES:
        if suffix.startswith("_Stab"):
            RULES[base + suffix] = (3, 16, 13, 16, 13)
        elif suffix.startswith("_Shoot"):
            RULES[base + suffix] = (1, 16, 13, 16, 13)
        elif suffix.startswith("_Walk"):
            RULES[base + suffix] = (2, 12, 13, 12, 13)
        else:
            RULES[base + suffix] = (2, 12, 13, 12, 13)


def parse(path):
    """Returns (frames, width, height, color, list of frames) or raises ValueError."""
    with open(path, "rb") as f:
        data = f.read()
    if b"\r" in data:
        raise ValueError("carriage return found (use line feeds only)")
    if b"\t" in data:
        raise ValueError("tab found")
    if not data.endswith(b"\n"):
        raise ValueError("last line has no line feed")
    try:
        text = data.decode("ascii")
    except UnicodeDecodeError:
        raise ValueError("non-ASCII byte found")
    lines = text.split("\n")[:-1]
    if len(lines) < 5:
        raise ValueError("too short")

    def header(index, tag):
        line = lines[index]
        if not line.startswith(tag + " "):
            raise ValueError("line %d should be '%s N', is %r" % (index + 1, tag, line))
        return line[len(tag) + 1:]

    numbers = []
    for i, tag in enumerate(("frames", "width", "height")):
        value = header(i, tag)
        if not value.isdigit():
            raise ValueError("%s value %r is not a number" % (tag, value))
        numbers.append(int(value))
    count, width, height = numbers
    color = header(3, "color")
    if color not in COLORS:
        raise ValueError("unknown colour %r" % color)
    if count < 1 or width < 1 or height < 1:
        raise ValueError("frames, width and height must be at least 1")

    expected = 4 + count * (height + 1) + 1
    if len(lines) != expected:
        raise ValueError("%d lines, expected %d for %d frames of %d rows"
                         % (len(lines), expected, count, height))
    frames = []
    at = 4
    for n in range(count):
        rows = lines[at:at + height]
        for r, row in enumerate(rows):
            if len(row) != width:
                raise ValueError("frame %d row %d is %d wide, not %d: %r"
                                 % (n, r, len(row), width, row))
            if any(not (32 <= ord(c) <= 126) for c in row):
                raise ValueError("frame %d row %d has a control character" % (n, r))
        if lines[at + height] != "end":
            raise ValueError("frame %d not followed by 'end' but %r" % (n, lines[at + height]))
        frames.append(rows)
        at += height + 1
    if lines[at] != "eof":
        raise ValueError("last line is %r, not 'eof'" % lines[at])
    return count, width, height, color, frames


def check(path):
    count, width, height, color, frames = parse(path)
    name = os.path.splitext(os.path.basename(path))[0]
    rule = RULES.get(name)
    if rule:
        min_frames, exact_w, exact_h, max_w, max_h = rule
        if count < min_frames:
            raise ValueError("%d frames, needs at least %d" % (count, min_frames))
        if exact_w is not None and width != exact_w:
            raise ValueError("width %d, must be %d" % (width, exact_w))
        if exact_h is not None and height != exact_h:
            raise ValueError("height %d, must be %d" % (height, exact_h))
        if width > max_w or height > max_h:
            raise ValueError("%d x %d is larger than %d x %d" % (width, height, max_w, max_h))
    check_reach(name, frames)
    return "%-26s %3d x %-3d %2d frame%s  %s" % (
        os.path.basename(path), width, height, count, "" if count == 1 else "s", color)


def check_reach(name, frames):
    """The sword of stabbing frame 2 and the pistol on row 6 must reach the
    four columns beyond the body: 12-15 facing right, 0-3 facing left."""
    if "_Stab_" in name or "_Shoot_" in name:
        cols = range(12, 16) if name.endswith("_Right") else range(0, 4)
        if "_Stab_" in name:
            frame = frames[2]
            if not any(row[c] != " " for row in frame for c in cols):
                raise ValueError("frame 2 shows no sword in columns %d-%d" % (cols[0], cols[-1]))
        else:
            for n, frame in enumerate(frames):
                if not all(frame[6][c] != " " for c in cols):
                    raise ValueError("frame %d: the pistol arm does not fill row 6, "
                                     "columns %d-%d" % (n, cols[0], cols[-1]))


def game_files():
    names = list(RULES)
    return [os.path.join(SPRITES, n + ".txt") for n in sorted(names)]


def main(argv):
    paths = argv[1:] or game_files()
    failed = 0
    for path in paths:
        try:
            print("ok    " + check(path))
        except (OSError, ValueError) as e:
            failed += 1
            print("FAIL  %s: %s" % (path, e))
    print("%d passed, %d failed" % (len(paths) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
