#!/usr/bin/env python3
"""Writes the game's icon, desktop/brimwick.png: the two pirates side by side, the first
in cyan and the second in yellow on the game's blue, drawn cell by cell with the game's
own font from the first frame of sprites/Pirate1.txt, as the game draws them.

Run from anywhere:  python3 tools/make_icon.py
Needs ImageMagick's convert (Debian: imagemagick)."""

import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SPRITE = os.path.join(ROOT, "sprites", "Pirate1.txt")
FONT = os.path.join(ROOT, "bw-font.ttf")
OUT = os.path.join(ROOT, "desktop", "brimwick.png")

SIZE = 256
# The engine's colours as the window shows them.
BLUE = "#0000ff"
COLORS = ("#00ffff", "#ffff00")
GAP = 2  # blank columns between the two pirates
MARGIN = 1  # blank cells around the picture


def first_frame(path):
    with open(path) as f:
        lines = f.read().split("\n")
    width = int(lines[1].split()[1])
    height = int(lines[2].split()[1])
    return [row.ljust(width) for row in lines[4:4 + height]]


def annotate_text(ch):
    """`ch` as convert's -annotate reads it literally: its escapes are \\ and %."""
    text = ch.replace("\\", "\\\\").replace("%", "%%")
    return "\\" + text if text.startswith("@") else text


def main():
    rows = first_frame(SPRITE)
    width = len(rows[0])
    columns = 2 * width + GAP + 2 * MARGIN
    lines = len(rows) + 2 * MARGIN
    cell_w = SIZE / columns
    cell_h = SIZE / lines
    # The font's glyphs are 0.6 em wide: one glyph fills one cell's width.
    pointsize = cell_w / 0.6
    args = ["convert", "-size", "%dx%d" % (SIZE, SIZE), "xc:" + BLUE, "-font", FONT,
            "-pointsize", "%.2f" % pointsize, "-gravity", "NorthWest"]
    for picture, color in enumerate(COLORS):
        args += ["-fill", color]
        left = MARGIN + picture * (width + GAP)
        for y, row in enumerate(rows):
            for x, ch in enumerate(row):
                if ch == " ":
                    continue
                px = (left + x) * cell_w
                py = (MARGIN + y) * cell_h + (cell_h - pointsize * 1.17) / 2
                args += ["-annotate", "+%d+%d" % (round(px), round(py)), annotate_text(ch)]
    # No time stamps or other variable chunks, so the same input gives the same file.
    args += ["-strip", "-define", "png:exclude-chunks=date,time", "-depth", "8", "PNG24:" + OUT]
    subprocess.run(args, check=True)
    print("wrote " + os.path.relpath(OUT, ROOT))


if __name__ == "__main__":
    main()
