#!/usr/bin/env python3
"""Soak: the game (normally its sanitizer build) played by seeded random presses of every
game key for a given time, watched for crashes, sanitizer reports and growth of resident
memory, then ended with Escape. Random keys seldom get past the first stages, so the whole
winning game (ROOT's tests/replays/win.bwr) is also verified headless on the same build,
through every stage and the win screen.

Usage: soak.py PROGRAM ROOT [--seconds N] [--seed S]

When both pirates die the game ends by itself with status 0; the soak then checks that
run like any other and starts the program again until the time is used up."""

import argparse
import os
import random
import signal
import subprocess
import sys
import time

# The harness is imported from here without leaving compiled files in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Game, XServer, check, failures, make_workdir, read_log, untimed  # noqa: E402

GAME_KEYS = "wadeijlopqru"
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                   "SUMMARY: AddressSanitizer", "SUMMARY: UndefinedBehaviorSanitizer")
SAMPLE_EVERY = 2.0
# The sanitizer's quarantine of freed memory fills in the first seconds of play.
WARM_UP = 10.0
MIN_RUN = 15.0
# Resident memory may settle a little after the warm-up; more than this is growth.
MARGIN = 0.10
# The main thread makes about this many write calls per frame: one X request per polled
# key (67), three pointer queries, the frame itself and a few more.
WRITES_PER_FRAME = 76


def sanitizer_env(root):
    return {
        "ASAN_OPTIONS": "halt_on_error=1:detect_leaks=1",
        "UBSAN_OPTIONS": "halt_on_error=1:print_stacktrace=1",
        "LSAN_OPTIONS": "suppressions=%s" % os.path.join(root, "tests", "lsan.supp"),
    }


def sanitizer_report(stderr):
    return [line for line in stderr.splitlines() if any(mark in line for mark in SANITIZER_MARKS)]


def winning_game(program, root):
    """The kept winning game replayed headless with --verify: every state hash must match
    and the sanitizers must stay silent."""
    name = "the whole winning game, verified headless"
    replay = os.path.join(root, "tests", "replays", "win.bwr")
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    env.update(sanitizer_env(root), ALSOFT_DRIVERS="null")
    started = time.monotonic()
    try:
        done = subprocess.run([program, "--replay", replay, "--verify"], cwd=make_workdir(root),
                              env=env, capture_output=True, timeout=300, stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        check(name + ": ends within 300 s", False)
        return
    out, err = done.stdout.decode(errors="replace"), done.stderr.decode(errors="replace")
    check(name + ": every state hash matches, status 0, in %.0f s" % (time.monotonic() - started),
          done.returncode == 0 and " frames verified, " in out,
          "status %d, %r" % (done.returncode, out + err[-2000:]))
    report = sanitizer_report(err)
    check(name + ": no sanitizer report", not report, "\n".join(err.splitlines()[-30:]))


def main_thread_writes(game):
    try:
        with open("/proc/%d/task/%d/io" % (game.pid, game.pid)) as f:
            for line in f:
                if line.startswith("syscw:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def rss_trend(samples):
    """(early peak, late level) of (time, kB) samples taken after the warm-up, or None
    when the run was too short to tell."""
    settled = [kb for t, kb in samples if t >= WARM_UP]
    if len(settled) < 6:
        return None
    third = len(settled) // 3
    return max(settled[:third]), max(settled[-third:])


def play(game, rng, until, samples, started, writes):
    """Random presses until the time is up or the game ends by itself."""
    next_sample = 0.0
    held = None
    try:
        while time.monotonic() < until and game.running():
            now = time.monotonic() - started
            if now >= next_sample:
                kb = game.rss_kb()
                if kb is not None:
                    samples.append((now, kb))
                count = main_thread_writes(game)
                if count is not None:
                    writes[0] = count
                next_sample = now + SAMPLE_EVERY
            held = rng.choice(GAME_KEYS)
            game.keydown(held)
            time.sleep(rng.uniform(0.03, 0.4))
            game.keyup(held)
            held = None
            time.sleep(rng.uniform(0.0, 0.15))
    finally:
        if held is not None and game.running():
            game.keyup(held)
    count = main_thread_writes(game)
    if count is not None:
        writes[0] = count


def soak(program, root, seconds, seed):
    rng = random.Random(seed)
    until = time.monotonic() + seconds
    run_number = 0
    with XServer() as xserver:
        # A new run needs time to warm up; the last few seconds are not worth one.
        while until - time.monotonic() > MIN_RUN or run_number == 0:
            run_number += 1
            name = "soak run %d" % run_number
            workdir = make_workdir(root)
            game = Game(program, workdir, xserver, sanitizer_env(root))
            samples = []
            writes = [0]
            try:
                if not check(name + ": the window opens", game.wait_window(timeout=120) is not None):
                    return
                started = time.monotonic()
                # Into the first stage at once; random presses of Q and U follow anyway.
                game.key("q", "u")
                play(game, rng, until, samples, started, writes)
                played = time.monotonic() - started
                ended_by_game = not game.running()
                if ended_by_game:
                    status = game.wait(60)
                    check(name + ": after %.0f s the game ends by itself (both pirates dead) with status 0"
                          % played, status == 0, "status %s, stderr %r" % (status, game.stderr()[-500:]))
                else:
                    game.key("Escape")
                    status = game.wait(60)
                    check(name + ": after %.0f s Escape ends the program with status 0" % played,
                          status == 0, "status %s" % status)
            finally:
                game.stop()
            errors = game.stderr().splitlines()
            check(name + ": no sanitizer report", not sanitizer_report(game.stderr()),
                  "\n".join(errors[-30:]))
            peak = max((kb for _, kb in samples), default=0)
            trend = rss_trend(samples)
            if trend is None:
                print("     %s: too short for a memory trend (%d samples)" % (name, len(samples)))
            else:
                early, late = trend
                check(name + ": resident memory does not grow (after %.0f s: %d kB early, %d kB late)"
                      % (WARM_UP, early, late), late <= early * (1 + MARGIN),
                      "samples: %s" % ", ".join("%.0fs=%d" % s for s in samples))
            print("     %s: resident memory (kB) by second: %s"
                  % (name, ", ".join("%.0f=%d" % s for s in samples)))
            stages = untimed(read_log(workdir)).count("Trying to set Box's width to a negative number! (-1)")
            frames = writes[0] // WRITES_PER_FRAME
            print("     %s: %.0f s, peak resident memory %d kB, about %d frames (main-thread writes / %d), "
                  "%d stage(s) started" % (name, played, peak, frames, WRITES_PER_FRAME, stages), flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("program")
    parser.add_argument("root")
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    try:
        winning_game(os.path.abspath(args.program), os.path.abspath(args.root))
        soak(os.path.abspath(args.program), os.path.abspath(args.root), args.seconds, args.seed)
    except Exception as error:  # reported as a failed check, after the cleanup has run
        check("soak ran to its end", False, "%s: %s" % (type(error).__name__, error))
    print("soak: %d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
