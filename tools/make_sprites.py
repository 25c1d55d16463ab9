#!/usr/bin/env python3
"""Writes every sprite file of the game into sprites/.

Run from anywhere:  python3 tools/make_sprites.py
The pictures are drawn in this file; the script only pads rows, mirrors the
right-facing poses into left-facing ones, lays out the block lettering and
writes the files in the engine's sprite text format:

    frames N / width W / height H / color NAME,
    then per frame H rows of exactly W characters and a line "end",
    then a last line "eof".

Only the Python standard library is used.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
OUT = os.path.join(ROOT, "sprites")

COLORS = ("black", "red", "green", "yellow", "blue", "magenta", "cyan", "white")


# ---------------------------------------------------------------------------
# Helpers
# ---------------------------------------------------------------------------

def art(block, width, height=None):
    """Turns a drawn block (first and last line empty) into padded rows."""
    lines = block.split("\n")
    if lines and lines[0] == "":
        lines = lines[1:]
    if lines and lines[-1] == "":
        lines = lines[:-1]
    for line in lines:
        if len(line) > width:
            raise ValueError("row wider than %d: %r" % (width, line))
        if "\t" in line:
            raise ValueError("tab in row: %r" % line)
    rows = [line.ljust(width) for line in lines]
    if height is not None:
        if len(rows) > height:
            raise ValueError("%d rows, expected %d:\n%s" % (len(rows), height, "\n".join(rows)))
        rows += [" " * width] * (height - len(rows))
    return rows


MIRROR = str.maketrans({
    "/": "\\", "\\": "/",
    "(": ")", ")": "(",
    "[": "]", "]": "[",
    "{": "}", "}": "{",
    "<": ">", ">": "<",
    "d": "b", "b": "d",
    "p": "q", "q": "p",
    "`": "'", "'": "`",
})


def mirror(rows):
    """Left-right mirror image of a picture (characters swapped for their twins)."""
    return [row[::-1].translate(MIRROR) for row in rows]


def write_sprite(name, frames, color):
    if color not in COLORS:
        raise ValueError("unknown colour " + color)
    if not frames:
        raise ValueError(name + ": no frames")
    height = len(frames[0])
    width = len(frames[0][0])
    for i, frame in enumerate(frames):
        if len(frame) != height:
            raise ValueError("%s frame %d: %d rows, expected %d" % (name, i, len(frame), height))
        for row in frame:
            if len(row) != width:
                raise ValueError("%s frame %d: row %r is not %d wide" % (name, i, row, width))
            if any(ord(c) < 32 or ord(c) > 126 for c in row):
                raise ValueError("%s frame %d: non-ASCII character in %r" % (name, i, row))
    lines = ["frames %d" % len(frames), "width %d" % width,
             "height %d" % height, "color %s" % color]
    for frame in frames:
        lines.extend(frame)
        lines.append("end")
    lines.append("eof")
    path = os.path.join(OUT, name)
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    return path


def centre(text, width):
    pad = width - len(text)
    if pad < 0:
        raise ValueError("text wider than %d: %r" % (width, text))
    left = pad // 2
    return " " * left + text + " " * (pad - left)


def blank(width, height):
    return [" " * width for _ in range(height)]


def paste(canvas, rows, x, y):
    """Copies rows onto canvas with their top-left at (x, y); spaces copy too."""
    out = list(canvas)
    for j, row in enumerate(rows):
        line = out[y + j]
        if x + len(row) > len(line):
            raise ValueError("paste past the right edge")
        out[y + j] = line[:x] + row + line[x + len(row):]
    return out


def paste_over(canvas, rows, x, y):
    """Like paste, but spaces in rows leave the canvas alone."""
    out = list(canvas)
    for j, row in enumerate(rows):
        line = list(out[y + j])
        for i, c in enumerate(row):
            if c != " ":
                line[x + i] = c
        out[y + j] = "".join(line)
    return out


# ---------------------------------------------------------------------------
# Block lettering: 5 rows tall; every dot of a letter is two cells wide,
# since a character cell is about two and a half times as tall as it is wide.
# ---------------------------------------------------------------------------

BLOCK_FONT = {
    "A": [".XX.", "X..X", "XXXX", "X..X", "X..X"],
    "B": ["XXX.", "X..X", "XXX.", "X..X", "XXX."],
    "C": [".XXX", "X...", "X...", "X...", ".XXX"],
    "D": ["XXX.", "X..X", "X..X", "X..X", "XXX."],
    "E": ["XXXX", "X...", "XXX.", "X...", "XXXX"],
    "F": ["XXXX", "X...", "XXX.", "X...", "X..."],
    "G": [".XXX", "X...", "X.XX", "X..X", ".XXX"],
    "H": ["X..X", "X..X", "XXXX", "X..X", "X..X"],
    "I": ["XXX", ".X.", ".X.", ".X.", "XXX"],
    "K": ["X..X", "X.X.", "XX..", "X.X.", "X..X"],
    "L": ["X...", "X...", "X...", "X...", "XXXX"],
    "M": ["X...X", "XX.XX", "X.X.X", "X...X", "X...X"],
    "N": ["X...X", "XX..X", "X.X.X", "X..XX", "X...X"],
    "O": [".XX.", "X..X", "X..X", "X..X", ".XX."],
    "P": ["XXX.", "X..X", "XXX.", "X...", "X..."],
    "R": ["XXX.", "X..X", "XXX.", "X.X.", "X..X"],
    "S": [".XXX", "X...", ".XX.", "...X", "XXX."],
    "T": ["XXXXX", "..X..", "..X..", "..X..", "..X.."],
    "U": ["X..X", "X..X", "X..X", "X..X", ".XX."],
    "V": ["X...X", "X...X", "X...X", ".X.X.", "..X.."],
    "W": ["X...X", "X...X", "X.X.X", "XX.XX", "X...X"],
    "Y": ["X...X", ".X.X.", "..X..", "..X..", "..X.."],
    "!": ["X", "X", "X", ".", "X"],
    " ": ["..", "..", "..", "..", ".."],
}


def block_text(text, ink="#"):
    """Renders text in the block font: 5 rows, two cells per dot, one dot apart."""
    rows = [""] * 5
    for n, ch in enumerate(text.upper()):
        glyph = BLOCK_FONT[ch]
        for r in range(5):
            if n:
                rows[r] += "  "
            rows[r] += "".join(ink * 2 if d == "X" else "  " for d in glyph[r])
    return rows


# ---------------------------------------------------------------------------
# Stage titles: block lettering over a line of waves, at most 150 wide.
# ---------------------------------------------------------------------------

def wave_line(width, phase=0):
    unit = ".-~~-._"
    line = (unit * (width // len(unit) + 2))[phase:phase + width]
    return line


def title(text):
    letters = block_text(text)
    width = len(letters[0]) + 8
    rows = [centre(r, width) for r in letters]
    rows.append(" " * width)
    rows.append(wave_line(width))
    return rows


TITLES = {
    "The_Gunwale.txt": "The Gunwale",
    "The_Forecastle.txt": "The Forecastle",
    "The_Deck.txt": "The Deck",
    "The_Brig.txt": "The Brig",
    "The_Hold.txt": "The Hold",
}
