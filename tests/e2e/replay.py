#!/usr/bin/env python3
"""Replays end to end: a game recorded through real key presses plays back in the window
pixel for pixel, the whole winning game verifies the same in fresh processes, and bad
replay files and bad command lines are refused with status 2 and a clear reason.

Usage: replay.py PROGRAM ROOT SWAP_TIMER
SWAP_TIMER is the preloadable library that logs every buffer swap and keeps the frames
of chosen swaps as pictures; ROOT's tests/replays/win.bwr is the whole winning game."""

import os
import re
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (Game, Screenshot, XServer, check, is_yellow, make_workdir,  # noqa: E402
                     read_log, run_scenarios, scenario_arguments, untimed)

WIN_FRAMES = 1317
VERIFIED = re.compile(r"^(?P<file>.+): (?P<frames>\d+) frames verified, "
                      r"final state hash (?P<hash>[0-9a-f]{16}), in [0-9.]+ s \(\d+ times real time\)\n$")

# The scripted game, timed by the game's own frames (buffer swaps) so that it plays the same
# on a slow machine: (swap, action, key). The first pirate is cyan (WADER), the second
# yellow (IJLOP). The second shoots at the foe first; the first shoots only facing left,
# away from its shipmate.
SCRIPT = [
    (30, "key", "q"), (45, "key", "u"),
    (120, "key", "p"),
    (140, "down", "d"), (160, "up", "d"),
    (175, "down", "l"), (200, "up", "l"),
    (210, "key", "w"), (215, "key", "i"),
    (245, "down", "a"), (275, "up", "a"),
    (285, "key", "r"),
    (300, "key", "e"), (305, "key", "o"),
    (330, "key", "w"),
    (345, "down", "j"), (370, "up", "j"),
    (380, "key", "i"), (395, "key", "o"),
    (420, "key", "e"),
]
ESCAPE_AT = 450
# The frames compared between the recording and its replay: the first instruction picture,
# then the first stage while both pirates act.
CAPTURES = [25, 150, 205, 280, 350, 430]
# Keys pressed during the replay, which must change nothing.
IGNORED_KEYS = ["p", "d", "w", "q", "r"]


def swaps_done(path):
    try:
        with open(path) as f:
            return sum(1 for line in f if line.strip())
    except OSError:
        return 0


def wait_swap(game, log, swap, timeout=30):
    """Waits until the game has shown `swap` frames; False if it ended or took too long."""
    deadline = time.monotonic() + timeout
    while swaps_done(log) < swap:
        if not game.running() or time.monotonic() > deadline:
            return False
        time.sleep(0.005)
    return True


def capture_env(swap_timer, folder, swap_log):
    os.makedirs(folder, exist_ok=True)
    return {"LD_PRELOAD": swap_timer, "BW_SWAP_LOG": swap_log,
            "BW_CAPTURE_SWAPS": ",".join(str(n) for n in CAPTURES), "BW_CAPTURE_DIR": folder}


def read_capture(folder, swap):
    """The frame captured at `swap` as a Screenshot, or None when there is none."""
    try:
        with open(os.path.join(folder, "swap-%d.ppm" % swap), "rb") as f:
            data = f.read()
    except OSError:
        return None
    match = re.match(rb"P6\n(\d+) (\d+)\n255\n", data)
    if not match:
        return None
    width, height = int(match.group(1)), int(match.group(2))
    pixels = data[match.end():]
    return Screenshot(width, height, pixels) if len(pixels) == width * height * 3 else None


def yellow_cells(shot):
    """Where the second pirate is: on a stage nothing else is yellow."""
    return frozenset(shot.cells_with(is_yellow, range(0, 160), range(12, 40)))


def cli(program, args, workdir, timeout=30):
    """A run without a window: (exit status, stdout, stderr); status None if it hung."""
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    env["ALSOFT_DRIVERS"] = "null"
    try:
        done = subprocess.run([program, *args], cwd=workdir, env=env, capture_output=True,
                              timeout=timeout, stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        return None, "", ""
    return done.returncode, done.stdout.decode(errors="replace"), done.stderr.decode(errors="replace")


def ended_cleanly(name, status, wanted):
    check(name + ": ends by itself, not killed by a signal",
          status is not None and status >= 0, "status %s" % status)
    return check(name + ": exit status %d" % wanted, status == wanted, "status %s" % status)


def recorded_game_replays_pixel_for_pixel(program, root, swap_timer):
    name = "record and replay"
    workdir = make_workdir(root)
    recorded = os.path.join(workdir, "recorded")
    replayed = os.path.join(workdir, "replayed")
    with XServer() as xserver:
        swap_log = os.path.join(workdir, "record-swaps.txt")
        game = Game(program, workdir, xserver, capture_env(swap_timer, recorded, swap_log),
                    args=["--record", "rec.bwr"])
        try:
            if not check(name + ": the recording's window opens", game.wait_window() is not None):
                return
            on_time = True
            for swap, action, key in SCRIPT:
                on_time = on_time and wait_swap(game, swap_log, swap)
                {"key": game.key, "down": game.keydown, "up": game.keyup}[action](key)
            on_time = on_time and wait_swap(game, swap_log, ESCAPE_AT)
            check(name + ": the scripted game plays to frame %d" % ESCAPE_AT, on_time,
                  "%d frames shown" % swaps_done(swap_log))
            game.key("Escape")
            ended_cleanly(name + ": recording, Escape", game.wait(15), 0)
        finally:
            game.stop()
        text = untimed(read_log(workdir))
        counts = [int(m.group(1)) for m in
                  (re.match(r"Recorded (\d+) frames into rec\.bwr$", line) for line in text) if m]
        frames = counts[-1] if counts else None
        check(name + ": the log counts the recorded frames, past every compared frame",
              frames is not None and frames > max(CAPTURES), "%r" % text[-3:])

        status, out, err = cli(program, ["--replay", "rec.bwr", "--verify"], workdir)
        ended_cleanly(name + ": --verify of the recording", status, 0)
        verified = VERIFIED.match(out)
        check(name + ": --verify counts the recorded frames",
              verified is not None and int(verified.group("frames")) == frames, repr(out + err))

        swap_log = os.path.join(workdir, "replay-swaps.txt")
        game = Game(program, workdir, xserver, capture_env(swap_timer, replayed, swap_log),
                    args=["--replay", "rec.bwr"])
        try:
            if check(name + ": the replay's window opens", game.wait_window() is not None):
                for key in IGNORED_KEYS:
                    game.key(key)
            ended_cleanly(name + ": replay in the window, keys pressed meanwhile", game.wait(60), 0)
        finally:
            game.stop()
    text = untimed(read_log(workdir))
    wanted = "Replay: ended after %s frames; every state hash matched" % frames
    check(name + ": the replay's log says \"%s\"" % wanted, wanted in text, "%r" % text[-3:])

    same = []
    for swap in CAPTURES:
        path = "swap-%d.ppm" % swap
        try:
            with open(os.path.join(recorded, path), "rb") as a, open(os.path.join(replayed, path), "rb") as b:
                same.append(a.read() == b.read())
        except OSError as error:
            check(name + ": frame %d was captured in both runs" % swap, False, str(error))
            return
    check(name + ": frames %s are byte for byte the same in the replay" % CAPTURES, all(same),
          "differing: %s" % [s for s, ok in zip(CAPTURES, same) if not ok])
    shots = [read_capture(recorded, swap) for swap in CAPTURES]
    if not check(name + ": the frames are whole pictures of the window",
                 all(s is not None and (s.width, s.height) == (2048, 1536) for s in shots)):
        return
    check(name + ": no two compared frames are the same picture",
          len({s.data for s in shots}) == len(shots))
    places = [yellow_cells(s) for s in shots[1:]]
    check(name + ": the second pirate shows in every stage frame, in at least three places",
          all(places) and len(set(places)) >= 3,
          "%d places in %d frames" % (len(set(places)), len(places)))


def whole_game_verifies_alike(program, root):
    name = "the whole winning game"
    workdir = make_workdir(root)
    path = os.path.join(root, "tests", "replays", "win.bwr")
    results = []
    for attempt in (1, 2):
        status, out, err = cli(program, ["--replay", path, "--verify"], workdir)
        ended_cleanly("%s, run %d" % (name, attempt), status, 0)
        verified = VERIFIED.match(out)
        check("%s, run %d: prints the verified line for %s" % (name, attempt, path),
              verified is not None and verified.group("file") == path, repr(out + err))
        results.append((verified.group("frames"), verified.group("hash")) if verified else None)
    check(name + ": %d frames both times" % WIN_FRAMES,
          all(r is not None and r[0] == str(WIN_FRAMES) for r in results), "%r" % results)
    check(name + ": the same final state hash both times",
          results[0] is not None and results[0] == results[1], "%r" % results)


def number(data, at):
    """An unsigned LEB128 number at `at`: (value, next offset), or None past the end."""
    value, shift = 0, 0
    while at < len(data):
        byte = data[at]
        value |= (byte & 0x7F) << shift
        at, shift = at + 1, shift + 7
        if not byte & 0x80:
            return value, at
    return None


def records(data, at):
    """The complete records of replay data from `at` on, read independently of the program:
    (tag, offset, frames up to and including the record) for each."""
    frames = 0
    while at < len(data):
        tag, start = data[at], at
        read = number(data, at + 1)
        if read is None:
            return
        count, at = read
        if tag == ord("I"):
            frames += count
        elif tag in (ord("H"), ord("E")):
            at += 8
        else:
            for _ in range(count):  # a frame record: its events, then its held-key changes
                kind = data[at] if at < len(data) else 0
                at += 1 if kind == 3 else 2  # a move has no key or button
                for _ in range(2 if kind in (2, 3) else 0):  # a click and a move: x and y
                    read = number(data, at)
                    at = read[1] if read else len(data) + 1
            read = number(data, at)
            at = read[1] + read[0] if read else len(data) + 1
            frames += 1
        if at > len(data):
            return
        yield tag, start, frames


def whole_frames(data, at):
    """The frames of the complete records from `at` on."""
    return max((frames for _, _, frames in records(data, at)), default=0)


def bad_files_are_refused(program, root):
    workdir = make_workdir(root)
    with open(os.path.join(root, "tests", "replays", "win.bwr"), "rb") as f:
        win = f.read()
    version_end = 6 + win[5]
    header = win[:version_end + 8]

    def file_of(name, data):
        with open(os.path.join(workdir, name), "wb") as f:
            f.write(data)
        return name

    other_version = b"BWRP\x01" + bytes([len(b"0.9.9")]) + b"0.9.9" + win[version_end:]
    flipped = bytearray(win)
    flipped[version_end + 3] ^= 0x40
    os.mkdir(os.path.join(workdir, "folder.bwr"))
    os.mkfifo(os.path.join(workdir, "pipe.bwr"))  # nobody writes into it
    cut = win[:3000]
    # A bad header is refused before the window would open, so these need no screen;
    # the rest are found by the game itself, and run without a window through --verify.
    cases = [
        ("a missing file", "missing.bwr", [], "missing.bwr: cannot open: No such file or directory"),
        ("a directory", "folder.bwr", [], "folder.bwr: cannot open: not a regular file"),
        ("a named pipe", "pipe.bwr", [], "pipe.bwr: cannot open: not a regular file"),
        ("an empty file", file_of("empty.bwr", b""), [], "empty.bwr: byte 0: too short"),
        ("the wrong magic", file_of("magic.bwr", b"BWRQ" + win[4:]), [],
         "magic.bwr: byte 0: not a replay file"),
        ("format version 2", file_of("format.bwr", win[:4] + b"\x02" + win[5:]), [],
         "format.bwr: byte 4: format version 2, but this program reads version 1"),
        ("another game version", file_of("version.bwr", other_version), ["--verify"],
         "version.bwr: recorded with version 0.9.9 of the game; this is version"),
        ("other game data", file_of("data.bwr", bytes(flipped)), ["--verify"],
         "data.bwr: recorded with other game data"),
        ("an unknown record", file_of("record.bwr", header + b"Z" + win[len(header):]), ["--verify"],
         "record.bwr: byte %d: an unknown record" % len(header)),
        ("a file cut short", file_of("cut.bwr", cut), ["--verify"],
         "cut.bwr: cut short at frame %d (byte %d)" % (whole_frames(cut, len(header)), len(cut))),
    ]
    for name, path, extra, fragment in cases:
        name = "bad replay file, " + name
        status, out, err = cli(program, ["--replay", path, *extra], workdir)
        ended_cleanly(name, status, 2)
        check(name + ": standard error says \"pirates: %s\"" % fragment,
              err.startswith("pirates: " + path + ": ") and fragment in err, repr(err))
        check(name + ": nothing on standard output", out == "", repr(out))
    check("bad replay file, a file cut short: it still holds whole frames",
          whole_frames(cut, len(header)) > 0)

    # A well-formed file whose first state hash is wrong: the game no longer plays as recorded.
    name = "a replay the game does not follow"
    found = list(records(win, len(header)))
    first = next(i for i, (tag, _, _) in enumerate(found) if tag == ord("H"))
    differs = bytearray(win)
    differs[found[first + 1][1] - 1] ^= 0x01  # the last byte of that hash
    status, out, err = cli(program, ["--replay", file_of("differs.bwr", bytes(differs)), "--verify"],
                           workdir)
    ended_cleanly(name, status, 3)
    fragment = "differs.bwr: the game's state differs from the recording at frame %d" % found[first][2]
    check(name + ": standard error names the frame: \"pirates: %s\"" % fragment,
          err.startswith("pirates: " + fragment), repr(err))

    # A pipe nobody reads is no file to record into: refused at once, with the window open.
    name = "recording into a named pipe"
    with XServer() as xserver:
        game = Game(program, workdir, xserver, args=["--record", "pipe.bwr"])
        try:
            ended_cleanly(name, game.wait(30), 2)
            check(name + ": standard error refuses the file",
                  "pirates: cannot record into pipe.bwr" in game.stderr(), repr(game.stderr()))
            check(name + ": the log says why",
                  "Replay: cannot create pipe.bwr: not a regular file" in
                  untimed(read_log(workdir)), repr(untimed(read_log(workdir))[-3:]))
        finally:
            game.stop()

    for name, args in [("an unknown option", ["--bogus"]), ("--record with no file", ["--record"])]:
        name = "usage error, " + name
        status, out, err = cli(program, args, workdir)
        ended_cleanly(name, status, 2)
        check(name + ": standard error gives the reason and the usage",
              err.startswith("pirates: ") and "Usage:" in err and "--replay FILE" in err, repr(err))


def main():
    args = scenario_arguments(__doc__)
    program, root, swap_timer = args.program, args.root, args.swap_timer

    return run_scenarios("replay", [
        lambda: recorded_game_replays_pixel_for_pixel(program, root, swap_timer),
        lambda: whole_game_verifies_alike(program, root),
        lambda: bad_files_are_refused(program, root),
    ])


if __name__ == "__main__":
    sys.exit(main())
