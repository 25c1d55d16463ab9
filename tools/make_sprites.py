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


# ---------------------------------------------------------------------------
# Characters. Bodies are 12 wide and 13 tall; stabbing and shooting poses are
# 16 wide. Everything is drawn facing right; left-facing sprites are mirror
# images, so in them the sword or pistol lands in columns 0-3 and the body in
# columns 4-15, matching the 4-column shift the game applies when facing left.
#
# Rows 0-4 head, rows 5-8 chest and arms, rows 9-12 hips and legs. The
# pistol arm is on row 6, the row the bullets leave from.
# ---------------------------------------------------------------------------

BODY_W = 12
ACTION_W = 16
BODY_H = 13


def widen(rows, width=ACTION_W):
    return [r.ljust(width) for r in rows]


# Sword and pistol, laid over a body whose front arm has been left out.
# Each piece is (row, column, text); spaces in the text leave the body alone.

def overlay(pieces, width=ACTION_W, height=BODY_H):
    rows = blank(width, height)
    for row, col, text in pieces:
        rows = paste(rows, [text], col, row)
    return rows


# One overlay per stabbing frame: raised, swinging, full lunge (frame 2, the
# one that hits, with the blade in columns 12-15), and the follow-through.
SWORD_FRAMES = [
    overlay([(0, 11, "|"), (1, 11, "|"), (2, 11, "|"), (3, 10, "_|_"),
             (4, 11, "o"), (5, 10, "/")]),
    overlay([(2, 15, "_"), (3, 13, ",'"), (4, 11, ",'"), (5, 10, "+"),
             (6, 9, "/")]),
    overlay([(5, 9, "__"), (6, 9, "-+====>")]),
    overlay([(6, 9, "\\"), (7, 10, "\\"), (8, 11, "+"), (9, 12, "\\"),
             (10, 13, "\\")]),
]

# The pistol held at arm's length on row 6, its muzzle in column 15.
PISTOL = overlay([(5, 9, "___ _"), (6, 9, "---/==-"), (7, 12, "'")])


class Character:
    """A set of drawn parts that the animation frames are put together from."""

    def __init__(self, front_heads, front_chest, front_lower, side_heads,
                 side_chest, side_chest_armless, side_lowers, lunge_lower):
        self.front_heads = front_heads          # list of 5-row heads (idle)
        self.front_chest = front_chest          # 4 rows
        self.front_lower = front_lower          # list of 4-row lower bodies (idle)
        self.side_heads = side_heads            # list of 5-row heads, facing right
        self.side_chest = side_chest            # 4 rows, both arms down
        self.side_chest_armless = side_chest_armless  # 4 rows, front arm left out
        self.side_lowers = side_lowers          # walking cycle, 4-row lower bodies
        self.lunge_lower = lunge_lower          # 4 rows, front leg forward

    def idle(self):
        frames = []
        for head, lower in zip(self.front_heads, self.front_lower):
            frame = head + self.front_chest + lower
            frames += [frame, frame]            # each pose twice: a slow sway
        return frames

    def walk_right(self):
        heads = self.side_heads
        return [heads[i % len(heads)] + self.side_chest + lower
                for i, lower in enumerate(self.side_lowers)]

    def stab_right(self):
        frames = []
        for i, sword in enumerate(SWORD_FRAMES):
            lower = self.lunge_lower if i == 2 else self.side_lowers[0]
            body = widen(self.side_heads[i % len(self.side_heads)]
                         + self.side_chest_armless + lower)
            frames.append(paste_over(body, sword, 0, 0))
        return frames

    def shoot_right(self):
        frames = []
        for i in range(2):
            body = widen(self.side_heads[i % len(self.side_heads)]
                         + self.side_chest_armless + self.side_lowers[0])
            frames.append(paste_over(body, PISTOL, 0, 0))
        return frames

    def write(self, base, color):
        walk_r = self.walk_right()
        stab_r = self.stab_right()
        shoot_r = self.shoot_right()
        write_sprite(base + ".txt", self.idle(), color)
        write_sprite(base + "_Walk_Left.txt", [mirror(f) for f in walk_r], color)
        write_sprite(base + "_Walk_Right.txt", walk_r, color)
        write_sprite(base + "_Stab_Left.txt", [mirror(f) for f in stab_r], color)
        write_sprite(base + "_Stab_Right.txt", stab_r, color)
        write_sprite(base + "_Shoot_Left.txt", [mirror(f) for f in shoot_r], color)
        write_sprite(base + "_Shoot_Right.txt", shoot_r, color)


def parts(block, height):
    return art(block, BODY_W, height)


# The heroes: a pirate in a knotted bandana and a striped shirt.
HERO = Character(
    front_heads=[parts(s, 5) for s in (r"""
    ____
  ~/____\
   |o  o|
   |  > |
   \_~~_/
""", r"""
    ____
 ~~/____\
   |o  o|
   |  > |
   \_~~_/
""", r"""
    ____
 -~/____\
   |o  o|
   |  > |
   \_~~_/
""", r"""
    ____
   /____\
  ~|-  -|
   |  > |
   \_~~_/
""")],
    front_chest=parts(r"""
  __|  |__
 /  ====  \
 / |====| \
 \_|=[]=|_/
""", 4),
    front_lower=[parts(r"""
   |_/\_|
   | || |
   | || |
  (__)(__)
""", 4)] * 4,
    side_heads=[parts(s, 5) for s in (r"""
    ____
 ~~/____\
   |   o|
   |    >
   \_~~_/
""", r"""
    ____
 -~/____\
   |   o|
   |    >
   \_~~_/
""")],
    side_chest=parts(r"""
  __|  |__
 /  ====  \
 | |====| |
 d |=[]=| b
""", 4),
    side_chest_armless=parts(r"""
  __|  |_
 /  ====|
 | |====|
 d |=[]=|
""", 4),
    side_lowers=[parts(s, 4) for s in (r"""
   |_/\_|
   | || |
   | || |
   |_>|_>
""", r"""
   |_/\_|
   | /\ \
   |/  \ \
   |>   \_>
""", r"""
   |_/\_|
   / /\ \
  / /  \ \
 /_/    \_>
""", r"""
   |_/\_|
  / /\ |
 / /  \|
/_/    |_>
""")],
    lunge_lower=parts(r"""
   |_/\_|
   / /\ \
  / /  \ \
 /_/    \_>
""", 4),
)


# The plain foes: a bearded pirate with an eye patch, a big hat, a long coat
# and a wooden leg.
HAT = Character(
    front_heads=[parts(s, 5) for s in (r"""
   .----.
  / (xx) \
<==========>
   |#  o|
   {vvvv}
""", r"""
   .----.
  / (xx) \
<==========>
   |#  o|
   {VVVV}
""", r"""
   .----.
  / (xx) \
<==========>
   |#  -|
   {vvvv}
""", r"""
   .----.
  / (xx) \
<==========>
   |#  o|
   {wwww}
""")],
    front_chest=parts(r"""
  _|\__/|_
 / |o  o| \
 | |o  o| |
 d |o  o| b
""", 4),
    front_lower=[parts(s, 4) for s in (r"""
  /|    |\
 / |____| \
    |  |
   _|  I
""", r"""
  /|    |\
 / |____| \
    |  |
   _|  I
""", r"""
  (|    |)
 / |____| \
    |  |
   _|  I
""", r"""
  /|    |\
 / |____| \
    |  |
   _|  I
""")],
    side_heads=[parts(s, 5) for s in (r"""
   .----.
  / (xx) \
<==========>
    |#  o\
    {vvv_>
""", r"""
   .----.
  / (xx) \
<==========>
    |#  o\
    {VVV_>
""")],
    side_chest=parts(r"""
  _|\__/|_
 / |o  o| \
 | |o  o| |
 d |o  o| b
""", 4),
    side_chest_armless=parts(r"""
  _|\__/|_
 / |o  o|
 | |o  o|
 d |o  o|
""", 4),
    side_lowers=[parts(s, 4) for s in (r"""
  /|    |\
 / |____| \
    |  |
    |_> I
""", r"""
  /|    |\
 / |____| \
    /  |
   /_> I
""", r"""
  /|    |\
 /_|____|_\
   /    \
  /_>    I
""", r"""
  /|    |\
 / |____| \
    |  /
    |_>I
""")],
    lunge_lower=parts(r"""
  /|    |\
 /_|____|_\
   /    \
  /_>    I
""", 4),
)


# ---------------------------------------------------------------------------
# Scenery
# ---------------------------------------------------------------------------

DOLPHIN_W = 16
DOLPHIN_BODY = art(r"""
       _
      / )
   _.' /`-._
  (_       o `>
    `-.,-.___,-'
""", DOLPHIN_W, 5)

# Tail flukes: level, raised, level, lowered.
DOLPHIN_TAILS = [
    [(3, 0, ">=")],
    [(2, 0, "\\"), (3, 0, " =")],
    [(3, 0, ">=")],
    [(3, 0, " ="), (4, 0, "/")],
]


def dolphin_frames():
    frames = []
    for tail in DOLPHIN_TAILS:
        frame = list(DOLPHIN_BODY)
        for row, col, text in tail:
            frame = paste(frame, [text], col, row)
        frames += [frame, frame]                # two draws' worth each: calmer strokes
    return frames


def ground():
    """Eight rows of ship's side: the rail on top, then seven strakes of
    planking, each with a seam along its foot and nailed butt joints that
    shift from strake to strake, and a row of round ports."""
    width = 160
    rows = ["=" * width]
    plank = "_o|o" + "_" * 20                   # 24 columns: a joint and one plank
    for n in range(7):
        offset = (n * 9) % len(plank)
        line = (plank * (width // len(plank) + 2))[offset:offset + width]
        rows.append(line)
    for x in range(10, width - 10, 32):           # ports, clearing the joints around them
        rows = paste(rows, ["___.--.___", "__( () )__", "___'--'___"], x, 2)
    # a port may have cut a joint in two: plane away the leftover pieces
    for n in range(1, len(rows)):
        row = list(rows[n])
        keep = set()
        for i in range(len(row) - 2):
            if row[i:i + 3] == ["o", "|", "o"]:
                keep.update((i, i + 1, i + 2))
        for i, c in enumerate(row):
            if c in "o|" and i not in keep:
                row[i] = "_"
        rows[n] = "".join(row)
    return rows


# ---------------------------------------------------------------------------
# Win screen: big lettering over a treasure chest whose lid opens on the gold.
# ---------------------------------------------------------------------------

def big_text(text, xscale=3, yscale=2, ink="#"):
    """Block lettering with every dot xscale cells wide and yscale rows tall."""
    small = block_text(text, ink)               # two cells per dot
    out = []
    for row in small:
        dots = row[::2]
        out += ["".join(c * xscale for c in dots)] * yscale
    return out


CHEST_W = 56
CHEST_H = 17

CHEST_CLOSED = art(r"""





            ________________________________
          .'================================'.
         / ||                              || \
        /  ||                              ||  \
       /___||______________________________||___\
       |===||============.----.============||===|
       |   ||            | () |            ||   |
       |   ||            '-..-'            ||   |
       |   ||                              ||   |
       |___||______________________________||___|
       '==='                                '==='
""", CHEST_W, CHEST_H)

CHEST_AJAR = art(r"""




            ________________________________
          .'================================'.
         / ||                              || \
        /  ||                              ||  \
       /___||______________________________||___\
           '   .   '   .   '   .   '   .   '
       |===||============.----.============||===|
       |   ||            | () |            ||   |
       |   ||            '-..-'            ||   |
       |   ||                              ||   |
       |___||______________________________||___|
       '==='                                '==='
""", CHEST_W, CHEST_H)

CHEST_OPEN = art(r"""

         ______________________________________
        |    ||                          ||    |
        |    ||                          ||    |
        |    ||                          ||    |
        |    ||                          ||    |
        |____||__________________________||____|
       .-$--o--$--o--$--o--$--o--$--o--$--o--$-.
      /$ o $ o $ o $ o $ o $ o $ o $ o $ o $ o $\
     /o $ o $ o $ o $ o $ o $ o $ o $ o $ o $ o $\
       |===||============.----.============||===|
       |   ||            | () |            ||   |
       |   ||            '-..-'            ||   |
       |   ||                              ||   |
       |___||______________________________||___|
       '==='                                '==='
""", CHEST_W, CHEST_H)

# Glints that come and go over the open chest, one set per frame.
SPARKLES = [
    [(0, 6, "*"), (1, 48, "+"), (3, 2, "."), (7, 50, "*"), (2, 27, "'")],
    [(0, 30, "+"), (2, 5, "*"), (1, 51, "."), (5, 52, "+"), (8, 1, "*")],
    [(1, 12, "+"), (0, 44, "*"), (4, 3, "*"), (6, 53, "."), (9, 52, "+")],
    [(0, 20, "*"), (3, 51, "*"), (1, 1, "+"), (6, 2, "."), (8, 54, "*")],
]

WIN_TEXT = "Victory!"
WIN_LINE = "~  The ship is yours, shipmates!  ~"


def chest_frames():
    letters = big_text(WIN_TEXT)
    width = max(len(letters[0]), CHEST_W) + 4
    top = [centre(r, width) for r in letters] + [" " * width,
                                                 centre(WIN_LINE, width),
                                                 " " * width]
    x = (width - CHEST_W) // 2
    pictures = [CHEST_CLOSED, CHEST_AJAR]
    for sparkle in SPARKLES:
        pictures.append(paste_over(CHEST_OPEN, overlay(sparkle, CHEST_W, CHEST_H), 0, 0))
    frames = []
    for picture in pictures:
        frame = top + blank(width, CHEST_H)
        frame = paste(frame, picture, x, len(top))
        frames.append(frame)
    return frames


# ---------------------------------------------------------------------------
# Instruction pages: drawn with their top-left cell at (71, 21), so each one
# must fit in 89 columns by 27 rows.
# ---------------------------------------------------------------------------

PAGE_W = 89
PAGE_H = 27


def page(body, footer):
    """A framed page: body lines from the top, footer lines at the bottom.
    Lines starting with '^' are centred, others are indented two cells."""
    inner = PAGE_W - 4

    def line(text):
        if text.startswith("^"):
            text = centre(text[1:], inner)
        else:
            text = ("  " + text).ljust(inner)
        if len(text) > inner:
            raise ValueError("page line too long: %r" % text)
        return "||" + text + "||"

    free = PAGE_H - 2 - len(body) - len(footer)
    if free < 0:
        raise ValueError("page too tall")
    rows = ["." + "=" * (PAGE_W - 2) + "."]
    rows += [line(t) for t in body]
    rows += [line("")] * free
    rows += [line(t) for t in footer]
    rows.append("'" + "=" * (PAGE_W - 2) + "'")
    return rows


def two_columns(left, right, gap_at=42):
    return left.ljust(gap_at) + right


RULE = "^" + "- " * 38 + "-"

INSTRUCTIONS_1 = page([
    "",
    "^~ ~ ~   P I R A T E S   O F   B R I M W I C K   ~ ~ ~",
    "",
    "^Ahoy, shipmates! Two pirates share one keyboard and one ship full of foes.",
    "",
    "^H O W   T O   P L A Y",
    "",
    two_columns("     FIRST PIRATE  (cyan)", "SECOND PIRATE  (yellow)"),
    two_columns("     ------------------------", "------------------------"),
    "",
    two_columns("      [W]  . . .  jump", " [I]  . . .  jump"),
    two_columns("      [A]  . . .  walk left", " [J]  . . .  walk left"),
    two_columns("      [D]  . . .  walk right", " [L]  . . .  walk right"),
    two_columns("      [E]  . . .  stab with the sword", " [O]  . . .  stab with the sword"),
    two_columns("      [R]  . . .  shoot the pistol", " [P]  . . .  shoot the pistol"),
    "",
    "",
    "^Hold a walking key to keep walking. A jump, a stab or a shot",
    "^always runs to its end before the next move.",
], [
    RULE,
    "",
    two_columns("        [Q]  -  next page", "        [ESC]  -  quit"),
    "^page 1 of 2",
])

INSTRUCTIONS_2 = page([
    "",
    "^~ ~ ~   T H E   G O A L   ~ ~ ~",
    "",
    "^Drive the enemy crew off the ship! Fight your way through five stages aboard:",
    "^The Gunwale  >  The Forecastle  >  The Deck  >  The Brig  >  The Hold",
    "",
    "     *  One bullet or one sword hit kills - a pirate or a foe alike.",
    "     *  Each pirate has only THREE shots; the => marks at the top left",
    "        show how many are left.",
    "     *  Foes in big hats fight with swords. Red corporals carry pistols too.",
    "     *  Mind your shipmate: a bullet hurts whoever it flies into.",
    "     *  A stage is won when all of its foes are dead.",
    "     *  When both pirates are dead, the game is over.",
    "",
    "^Tip: a jump takes a moment to spring, then carries you over swords and bullets.",
    "",
    "^Clear all five stages and the treasure is yours!",
], [
    RULE,
    "",
    two_columns("        [U]  -  start the game", "        [ESC]  -  quit"),
    "^page 2 of 2",
])


# ---------------------------------------------------------------------------
# Bullets: a ball with a short trail behind it.
# ---------------------------------------------------------------------------

BULLET_RIGHT = ["-o"]
BULLET_LEFT = mirror(BULLET_RIGHT)


def main():
    os.makedirs(OUT, exist_ok=True)
    write_sprite("Instruction1.txt", [INSTRUCTIONS_1], "white")
    write_sprite("Instruction2.txt", [INSTRUCTIONS_2], "white")
    for name, text in TITLES.items():
        write_sprite(name, [title(text)], "white")
    write_sprite("Chest.txt", chest_frames(), "yellow")
    write_sprite("Bullet_Left.txt", [BULLET_LEFT], "white")
    write_sprite("Bullet_Right.txt", [BULLET_RIGHT], "white")
    write_sprite("Dolphin.txt", dolphin_frames(), "cyan")
    write_sprite("Fancy_Ground.txt", [ground()], "black")
    HERO.write("Pirate1", "cyan")
    HAT.write("Hat", "magenta")
    print("sprites written to %s" % OUT)
    return 0


if __name__ == "__main__":
    sys.exit(main())
