#!/usr/bin/env python3
"""End-to-end checks of the built game: the real program in a fresh working directory
under its own virtual screen, driven by key presses and judged from screenshots, its
exit status, its standard output and its log file.

Usage: e2e.py PROGRAM ROOT [--screenshots DIR] [--spritecheck PATH]
ROOT is the project root (its sprites/, sounds/ and bw-font.ttf are the data); with
--screenshots the instruction and stage screenshots are saved there as PNG files. The
spritecheck tool checked against hostile files is PATH, by default the one beside PROGRAM."""

import argparse
import os
import resource
import signal
import subprocess
import sys
import tempfile
import time

# The harness is imported from here without leaving compiled files in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (COLUMNS, ROWS, TIME_STAMP, Game, XServer, check, run_scenarios,  # noqa: E402
                     is_blue, is_cyan, is_dark, is_magenta, is_white, is_yellow, make_workdir,
                     read_log, read_sprite_frames, untimed)

NOTICE = "Failed to load resource!\nSee log for more details.\n"
INSTRUCTION_CORNER = (71, 21)
TITLE_CORNER = (21, 4)
HERO_COLUMNS = (16, 32)
HERO_START_ROW = 20
STANDING_ROW = 27
GROUND_ROW = 40
BLUE = (0, 0, 255)


class Data:
    """The sprite pictures the screen is compared with."""

    def __init__(self, root):
        sprite = lambda name: read_sprite_frames(os.path.join(root, "sprites", name))
        self.instruction1 = sprite("Instruction1.txt")[0]
        self.instruction2 = sprite("Instruction2.txt")[0]
        self.title = sprite("The_Gunwale.txt")[0]
        self.hero = sprite("Pirate1.txt")
        self.ground = sprite("Fancy_Ground.txt")[0]


def poll(game, condition, timeout, pause=0.1):
    """Screenshots until `condition(shot)` holds; returns that screenshot, or the last one
    when the time is up or the program has ended."""
    deadline = time.monotonic() + timeout
    shot = None
    while time.monotonic() < deadline and game.running():
        shot = game.screenshot()
        if condition(shot):
            return shot
        time.sleep(pause)
    return shot


def picture_shown(shot, rows, corner, test=is_white):
    """True if the screenshot shows the sprite frame `rows` with its top-left cell at
    `corner`, cell for cell."""
    return shot is not None and not shot.picture_mismatches(rows, corner[0], corner[1], test)


def picture_glimpsed(shot, rows, corner, test=is_white):
    """A quick look for polling: the first character of every row of the frame shows."""
    for y, text in enumerate(rows):
        x = len(text) - len(text.lstrip())
        if x < len(text) and not shot.cell_has(corner[0] + x, corner[1] + y, test):
            return False
    return True


def check_picture(name, shot, rows, corner, source, test=is_white):
    if shot is None:
        return check(name, False, "no screenshot")
    wrong = shot.picture_mismatches(rows, corner[0], corner[1], test)
    return check(name, not wrong, "cells differing from %s: %s" % (source, wrong[:8]))


def background_blue(shot, cells):
    """True if the background of most of `cells` is blue; a few may hold a dolphin."""
    return sum(is_blue(shot.background(c, r)) for c, r in cells) >= 0.8 * len(cells)


# No object ever covers these cells on the instruction screen: dolphins swim above row 44.
INSTRUCTION_FREE_CELLS = [(c, r) for c in range(0, 70, 10) for r in (44, 46)]
# On the first stage in play these are free but for a passing dolphin.
STAGE_SKY_CELLS = [(c, r) for c in range(50, 120, 10) for r in (14, 18, 22)]


def heroes_visible(shot):
    """The second hero, the only yellow thing at the start of a stage, is on the screen."""
    second = HERO_COLUMNS[1]
    body = range(second + 3, second + 9)
    return shot.find_cell(is_yellow, body, range(HERO_START_ROW, GROUND_ROW)) is not None


def heroes_standing(shot, data):
    first, second = HERO_COLUMNS
    return (shot.shows_frame_of(data.hero, first, STANDING_ROW, is_cyan) and
            shot.shows_frame_of(data.hero, second, STANDING_ROW, is_yellow))


def escape_ends_with_zero(game, name):
    """Escape must end the program with status 0 within a second."""
    sent = time.monotonic()
    game.key("Escape")
    status = game.wait(10)
    took = time.monotonic() - sent
    check(name + ": Escape ends the program with status 0", status == 0, "status %s" % status)
    check(name + ": it ends within a second of Escape (%.2f s)" % took, status is not None and took <= 1.0)


def check_log_lines(name, lines):
    bad = [line for line in lines if not TIME_STAMP.match(line)]
    check(name + ": every log line starts with a time stamp", bool(lines) and not bad,
          "%r" % (bad[:3] if lines else "empty log"))


def check_opening_pictures(name, game, data, shots):
    shot = poll(game, lambda s: picture_shown(s, data.instruction1, INSTRUCTION_CORNER), 20)
    if not check_picture(name + ": the first instruction picture is drawn with its top-left cell at (71, 21)",
                         shot, data.instruction1, INSTRUCTION_CORNER, "sprites/Instruction1.txt"):
        return False
    # The very first frame is drawn over the new window's uncleared buffer; the window is
    # cleared to the background colour from the second frame on.
    cleared = lambda s: all(is_blue(s.background(c, r)) for c, r in INSTRUCTION_FREE_CELLS)
    shot = poll(game, cleared, 10)
    if shot is None:
        return False
    check(name + ": the instruction screen's background is blue", cleared(shot),
          "%s" % [shot.background(c, r) for c, r in INSTRUCTION_FREE_CELLS[:3]])
    column, row = INSTRUCTION_CORNER
    left = shot.cells_with(is_white, range(0, column), range(row, ROWS))
    above = shot.cells_with(is_white, range(column, COLUMNS), [row - 1])
    check(name + ": nothing white left of column 71 or above row 21", not left and not above,
          "%s %s" % (left[:5], above[:5]))
    check(name + ": dolphins swim behind the instructions",
          shot.find_cell(is_cyan, range(0, COLUMNS, 2), range(0, GROUND_ROW)) is not None)
    if shots:
        shot.save_png(os.path.join(shots, "instructions.png"))

    game.key("u")
    time.sleep(0.5)
    check(name + ": U on the first picture does nothing",
          picture_shown(game.screenshot(), data.instruction1, INSTRUCTION_CORNER))

    game.key("q")
    shot = poll(game, lambda s: picture_shown(s, data.instruction2, INSTRUCTION_CORNER), 20)
    return check_picture(name + ": Q turns to the second instruction picture at the same place",
                         shot, data.instruction2, INSTRUCTION_CORNER, "sprites/Instruction2.txt")


def check_first_stage(name, game, data, shots):
    game.key("u")
    # The title shows for 30 frames only: glance often, then look closely.
    glimpsed = lambda s: picture_glimpsed(s, data.title, TITLE_CORNER) or heroes_visible(s)
    shot = poll(game, glimpsed, 20, pause=0)
    check_picture(name + ": U starts the first stage: its title is centred with its top row on row 4",
                  shot, data.title, TITLE_CORNER, "sprites/The_Gunwale.txt")
    if shot is not None:
        column, row = INSTRUCTION_CORNER
        check(name + ": the heroes wait for the end of the title", not heroes_visible(shot))
        check(name + ": the instruction picture is gone",
              not shot.cells_with(is_white, range(column, COLUMNS), range(row + 1, GROUND_ROW)))
        check_picture(name + ": the ground lies on rows 40-47", shot, data.ground, (0, GROUND_ROW),
                      "sprites/Fancy_Ground.txt", is_dark)

    shot = poll(game, heroes_visible, 30, pause=0)
    appeared = shot is not None and heroes_visible(shot)
    if not check(name + ": about a second later the heroes appear", appeared):
        return
    tops = sorted(r for _, r in shot.cells_with(is_yellow, range(32, 44), range(HERO_START_ROW, GROUND_ROW)))
    check(name + ": they appear above the ground, from row 20", tops[0] < STANDING_ROW,
          "second hero's top row %d" % tops[0])
    foe = shot.cells_with(is_magenta, range(0, COLUMNS), range(0, ROWS))
    rows = sorted({r for _, r in foe})
    columns = sorted({c for c, _ in foe})
    # The foe starts at a column from 128 to 143 and may already have walked left a few
    # columns, at most one every second frame.
    check(name + ": the foe stands on rows 27-39 at the right-hand side",
          bool(foe) and rows[0] == STANDING_ROW and rows[-1] == GROUND_ROW - 1 and
          columns[0] >= 116 and columns[-1] <= 155,
          "rows %s, columns %s" % (rows[:1] + rows[-1:], columns[:1] + columns[-1:]))

    shot = poll(game, lambda s: heroes_standing(s, data), 30, pause=0.2)
    if not check(name + ": the heroes fall onto the ground: cyan at (16, 27) and yellow at (32, 27)",
                 shot is not None and heroes_standing(shot, data)):
        return
    markers = [(4, 5, is_cyan), (8, 5, is_cyan), (12, 5, is_cyan),
               (4, 10, is_yellow), (8, 10, is_yellow), (12, 10, is_yellow)]
    check(name + ": each hero shows three shots left",
          all(shot.cell_has(c, r, test) and shot.cell_has(c + 1, r, test) for c, r, test in markers))
    check_picture(name + ": the ground is still there under the heroes", shot, data.ground, (0, GROUND_ROW),
                  "sprites/Fancy_Ground.txt", is_dark)
    check(name + ": the first stage plays on blue", background_blue(shot, STAGE_SKY_CELLS),
          "%s" % [shot.background(c, r) for c, r in STAGE_SKY_CELLS[:3]])
    if shots:
        shot.save_png(os.path.join(shots, "stage.png"))


def check_first_log(name, lines, stdout):
    check_log_lines(name, lines)
    text = untimed(lines)
    for wanted in ("GraphicsManager started successfully", "Resource manager starting up!",
                   "Reading in sprites/Instruction1.txt sprite file."):
        check(name + ": the log holds \"%s\"" % wanted, wanted in text)
    check(name + ": the log ends with \"Resource manager shutting down!\"",
          text[-1:] == ["Resource manager shutting down!"], "%r" % text[-1:])
    check(name + ": all 40 sprites are read and none fails",
          sum(line.startswith("Reading in sprites/") for line in text) == 40 and
          "ResourceManager unable to load sprite!" not in text)
    check(name + ": nothing is printed on standard output", stdout == "", repr(stdout))


def play_through_the_screens(program, root, data, shots):
    """The opening pictures, the first stage and Escape, then a second run in the same
    working directory, which must add to the log."""
    name = "play"
    workdir = make_workdir(root)
    with XServer() as xserver:
        game = Game(program, workdir, xserver)
        try:
            if check(name + ": the window titled Brimwick opens", game.wait_window() is not None):
                if check_opening_pictures(name, game, data, shots):
                    check_first_stage(name, game, data, shots)
            escape_ends_with_zero(game, name)
        finally:
            game.stop()
        first_lines = read_log(workdir)
        check_first_log(name, first_lines, game.stdout())

        game = Game(program, workdir, xserver)
        try:
            check("second run: the window opens again", game.wait_window() is not None)
            escape_ends_with_zero(game, "second run")
        finally:
            game.stop()
    lines = read_log(workdir)
    check("second run: the log grows and keeps the first run's lines",
          len(lines) > len(first_lines) and lines[:len(first_lines)] == first_lines,
          "%d lines before, %d after" % (len(first_lines), len(lines)))
    check_log_lines("second run", lines)


def start_failure(name, program, workdir, xserver, status, log_lines, stdout=""):
    """A program that must refuse to start: its exit status, its log and its output."""
    game = Game(program, workdir, xserver)
    try:
        got = game.wait(30)
    finally:
        game.stop()
    check(name + ": the program exits with status %d" % status, got == status, "status %s" % got)
    lines = read_log(workdir)
    text = untimed(lines)
    for wanted in log_lines:
        check(name + ": the log holds \"%s\"" % wanted, wanted in text, "log: %r" % text[-4:])
    check(name + ": standard output is %r" % stdout, game.stdout() == stdout, repr(game.stdout()))
    return text


def no_display(program, root):
    workdir = make_workdir(root)
    text = start_failure("no display", program, workdir, None, 1,
                         ["GraphicsManager failed to start: SFML window didn't initialize.",
                          "Game Manager didn't start up!"])
    check("no display: no other manager starts",
          "Resource manager starting up!" not in text and "GraphicsManager started successfully" not in text)


def font_missing(program, root):
    workdir = make_workdir(root, without=("bw-font.ttf",))
    with XServer() as xserver:
        text = start_failure("font missing", program, workdir, xserver, 1,
                             ["Font failed to load!", "Game Manager didn't start up!"])
    check("font missing: the graphics manager does not report success",
          "GraphicsManager started successfully" not in text)


# The memory a hostile file may cost a tool run at most, in bytes.
MEMORY_LIMIT = 700 * 1024 * 1024
LOG_OPEN_FAILURE = "Cannot open log file brimwick.log: Is a directory\n"
LOG_WRITE_FAILURE = ("Cannot write to log file brimwick.log: No space left on device. "
                     "Log lines are being lost.\n")


def log_unwritable(program, root):
    name = "log unwritable"
    workdir = make_workdir(root)
    os.mkdir(os.path.join(workdir, "brimwick.log"))
    with XServer() as xserver:
        game = Game(program, workdir, xserver)
        try:
            status = game.wait(30)
        finally:
            game.stop()
    check(name + ": the program exits with status 1", status == 1, "status %s" % status)
    check(name + ": standard error names the log and the reason, once",
          game.stderr() == LOG_OPEN_FAILURE, repr(game.stderr()))
    check(name + ": nothing is written in place of the log",
          os.listdir(os.path.join(workdir, "brimwick.log")) == [])


def log_on_full_disk(program, root):
    name = "log on a full disk"
    workdir = make_workdir(root)
    os.symlink("/dev/full", os.path.join(workdir, "brimwick.log"))
    with XServer() as xserver:
        game = Game(program, workdir, xserver)
        try:
            check(name + ": the window opens", game.wait_window() is not None)
            time.sleep(1)
            check(name + ": the game keeps running", game.running())
            escape_ends_with_zero(game, name)
        finally:
            game.stop()
    # SFML may add its own notices on standard error.
    check(name + ": standard error says once that log lines are lost",
          game.stderr().count(LOG_WRITE_FAILURE) == 1, repr(game.stderr()))


def hostile_dolphin(program, root, name, make):
    """The game with sprites/Dolphin.txt replaced by `make(path)`: it must start at once,
    play without dolphins in bounded memory and end on Escape."""
    workdir = make_workdir(root, copy_sprites=True)
    path = os.path.join(workdir, "sprites", "Dolphin.txt")
    os.remove(path)
    make(path)

    def stays_small(game):
        rss = game.rss_kb()
        check(name + ": the game stays within 700 MB (%s kB)" % rss,
              rss is not None and rss * 1024 < MEMORY_LIMIT)

    text = runs_despite(name, program, workdir, 2, stays_small)
    reading = "Reading in sprites/Dolphin.txt sprite file."
    after = text[text.index(reading) + 1:][:2] if reading in text else []
    check(name + ": the log names the file, then refuses it",
          after == ["Sprite file sprites/Dolphin.txt is not a regular file!",
                    "ResourceManager unable to load sprite!"], "%r" % after)


def limit_memory():
    resource.setrlimit(resource.RLIMIT_AS, (MEMORY_LIMIT, MEMORY_LIMIT))


def run_tool(args, cwd, timeout=20):
    """Runs a tool under the memory limit; (exit status, stdout, stderr), status None when
    it did not end in time."""
    try:
        done = subprocess.run(args, cwd=cwd, capture_output=True, timeout=timeout,
                              preexec_fn=limit_memory, stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        return None, "", ""
    return done.returncode, done.stdout.decode(errors="replace"), done.stderr.decode(errors="replace")


GOOD_SPRITE = "frames 1\nwidth 3\nheight 1\ncolor red\nabc\nend\neof\n"


def spritecheck_hostile_files(spritecheck):
    """spritecheck against a file made to break it, run whole under a memory limit: twenty
    million frames declared must end at once with the loader's refusal, having set nothing
    aside for them (the loader's own tables hold the other hostile files); and a log it
    cannot open or write."""
    name = "spritecheck"
    workdir = tempfile.mkdtemp(prefix="spritecheck-e2e-")
    try:
        with open(os.path.join(workdir, "frames.txt"), "w") as f:
            f.write("frames 20000000\nwidth 0\nheight 0\ncolor red\n" + "\n" * 1000)
        what = "20 million frames declared"
        started = time.monotonic()
        status, out, err = run_tool([spritecheck, "--plain", "frames.txt"], workdir)
        took = time.monotonic() - started
        check("%s, %s: refused with status 1 in %.1f s, within 700 MB" % (name, what, took),
              status == 1, "status %s, stderr %r" % (status, err[-200:]))
        check("%s, %s: it says why" % (name, what),
              "Didn't have 'end' line at frame end. Instead had: ''" in out, repr(out[-300:]))

        with open(os.path.join(workdir, "good.txt"), "w") as f:
            f.write(GOOD_SPRITE)
        os.mkdir(os.path.join(workdir, "brimwick.log"))
        status, out, err = run_tool([spritecheck, "--log", "good.txt"], workdir)
        check(name + ", a log that is a folder: status 2 and the reason on standard error",
              status == 2 and err == LOG_OPEN_FAILURE, "status %s, stderr %r" % (status, err))
        os.rmdir(os.path.join(workdir, "brimwick.log"))
        os.symlink("/dev/full", os.path.join(workdir, "brimwick.log"))
        status, out, err = run_tool([spritecheck, "--log", "--plain", "good.txt"], workdir)
        check(name + ", a log on a full disk: the file still checks (status 0), with one warning",
              status == 0 and "|abc|" in out and err == LOG_WRITE_FAILURE,
              "status %s, stderr %r" % (status, err))
    finally:
        subprocess.run(["rm", "-rf", workdir])


def spritecheck_signals(spritecheck):
    """spritecheck stopped by SIGINT or SIGTERM while it prints ends by the signal and leaves
    nothing behind in the temporary folder (it writes nothing there)."""
    for signal_number in (signal.SIGINT, signal.SIGTERM):
        name = "spritecheck, %s" % signal.Signals(signal_number).name
        workdir = tempfile.mkdtemp(prefix="spritecheck-e2e-")
        tmp = os.path.join(workdir, "tmp")
        os.mkdir(tmp)
        try:
            # Frames that fill the pipe, which is not read: the tool blocks writing them.
            with open(os.path.join(workdir, "big.txt"), "w") as f:
                f.write("frames 50\nwidth 2000\nheight 40\ncolor red\n" +
                        (("z" * 2000 + "\n") * 40 + "end\n") * 50 + "eof\n")
            env = dict(os.environ, TMPDIR=tmp)
            proc = subprocess.Popen([spritecheck, "--plain", "big.txt"], cwd=workdir, env=env,
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            time.sleep(1)
            proc.send_signal(signal_number)
            try:
                status = proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                proc.kill()
                status = proc.wait()
            proc.stdout.close()
            check(name + ": it ends by the signal", status == -signal_number, "status %s" % status)
            check(name + ": the temporary folder holds nothing of it", os.listdir(tmp) == [], "%r" % os.listdir(tmp))
        finally:
            subprocess.run(["rm", "-rf", workdir])


def runs_despite(name, program, workdir, notices, then=None):
    """A game that starts with some data missing: it must run, print the notice the given
    number of times, and end with status 0 on Escape. `then(game)` looks further."""
    with XServer() as xserver:
        game = Game(program, workdir, xserver)
        try:
            opened = game.wait_window() is not None
            check(name + ": the window opens", opened)
            time.sleep(1)
            check(name + ": the game keeps running", game.running())
            if opened and game.running() and then:
                then(game)
            check(name + ": the game still runs", game.running())
            escape_ends_with_zero(game, name)
        finally:
            game.stop()
    check(name + ": the notice is printed %d time%s on standard output" % (notices, "s" * (notices > 1)),
          game.stdout() == NOTICE * notices, repr(game.stdout()))
    return untimed(read_log(workdir))


def sprites_missing(program, root):
    name = "sprites missing"
    workdir = make_workdir(root, without=("sprites",))

    def screen_stays_blue(game):
        shot = game.screenshot()
        check(name + ": the window shows only its blue background", shot.is_plain(BLUE))
        game.key("q", "u")
        time.sleep(1)
        shot = game.screenshot()
        check(name + ": Q and U change nothing", shot.is_plain(BLUE))

    text = runs_despite(name, program, workdir, 2, screen_stays_blue)
    failed = text.count("ResourceManager unable to load sprite!")
    check(name + ": every sprite failure is logged (40 times)", failed == 40, "%d times" % failed)
    check(name + ": the instruction screen reports its missing picture",
          "Instruction sprite not found!" in text)
    check(name + ": the sounds still load",
          "Failed to load music!" not in text and "Failed to load sound!" not in text)


def bad_sprite(program, root, data):
    name = "broken dolphin sprite"
    workdir = make_workdir(root, copy_sprites=True)
    with open(os.path.join(workdir, "sprites", "Dolphin.txt"), "w") as f:
        f.write("frames 1\nwidth 3\nheight 1\ncolor cyan\n>=(\n>=(\neof\n")

    def only_dolphins_absent(game):
        shot = poll(game, lambda s: picture_shown(s, data.instruction1, INSTRUCTION_CORNER), 20)
        check_picture(name + ": the instruction picture shows", shot, data.instruction1, INSTRUCTION_CORNER,
                      "sprites/Instruction1.txt")
        check(name + ": no dolphin swims",
              shot is not None and shot.find_cell(is_cyan, range(0, COLUMNS), range(0, ROWS)) is None)
        game.key("q")
        time.sleep(0.5)
        game.key("u")
        shot = poll(game, lambda s: heroes_standing(s, data), 40, pause=0.2)
        check(name + ": Q and U start the first stage and the heroes land",
              shot is not None and heroes_standing(shot, data))

    text = runs_despite(name, program, workdir, 2, only_dolphins_absent)
    reading = "Reading in sprites/Dolphin.txt sprite file."
    after = text[text.index(reading) + 1:][:2] if reading in text else []
    check(name + ": the log tells why the dolphin failed",
          after == [
              "Failure to load sprite! Didn't have 'end' line at frame end. Instead had: '>=('",
              "ResourceManager unable to load sprite!"], "%r" % after)
    check(name + ": it is the only sprite that fails; all 40 are read",
          text.count("ResourceManager unable to load sprite!") == 1 and
          sum(line.startswith("Reading in sprites/") for line in text) == 40)
    check(name + ": each of the four dolphins reports its missing sprite",
          text.count("Dolphin sprite not found!") == 4, "%d times" % text.count("Dolphin sprite not found!"))


def music_missing(program, root, data):
    name = "music missing"
    workdir = make_workdir(root, sounds=("Gunshot.wav", "Swing.wav"))

    def plays_silently(game):
        shot = poll(game, lambda s: picture_shown(s, data.instruction1, INSTRUCTION_CORNER), 20)
        check_picture(name + ": the instruction picture shows", shot, data.instruction1, INSTRUCTION_CORNER,
                      "sprites/Instruction1.txt")

    text = runs_despite(name, program, workdir, 1, plays_silently)
    for wanted in ("Loading music file sounds/Piece_For_Game.ogg", "Failed to load sounds/Piece_For_Game.ogg",
                   "Failed to load music!"):
        check(name + ": the log holds \"%s\"" % wanted, wanted in text)
    check(name + ": the sound effects still load", "Failed to load sound!" not in text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("program")
    parser.add_argument("root")
    parser.add_argument("--screenshots", help="folder for instructions.png and stage.png")
    parser.add_argument("--spritecheck", help="the spritecheck tool (default: beside PROGRAM)")
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    spritecheck = os.path.abspath(args.spritecheck or os.path.join(os.path.dirname(program), "spritecheck"))
    root = os.path.abspath(args.root)
    # A terminated run still stops the game and the X server it started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))

    data = Data(root)
    scenarios = [
        lambda: play_through_the_screens(program, root, data, args.screenshots),
        lambda: no_display(program, root),
        lambda: font_missing(program, root),
        lambda: log_unwritable(program, root),
        lambda: log_on_full_disk(program, root),
        lambda: hostile_dolphin(program, root, "FIFO dolphin sprite", os.mkfifo),
        lambda: hostile_dolphin(program, root, "dolphin sprite linked to /dev/zero",
                                lambda path: os.symlink("/dev/zero", path)),
        lambda: spritecheck_hostile_files(spritecheck),
        lambda: spritecheck_signals(spritecheck),
        lambda: sprites_missing(program, root),
        lambda: bad_sprite(program, root, data),
        lambda: music_missing(program, root, data),
    ]
    return run_scenarios("end-to-end", scenarios)


if __name__ == "__main__":
    sys.exit(main())
