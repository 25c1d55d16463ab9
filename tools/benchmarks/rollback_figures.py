#!/usr/bin/env python3
"""Rollback figures: the same network (a round trip of 100 +- 10 ms and 2 % loss by default)
played for M minutes in lockstep (--lockstep) and then in the game's default mode (rollback),
by a host and a joiner without windows through the relay of tests/e2e/relay.py, with the
winning game's keys. For each mode: rollbacks a minute, their mean and longest length and
the frames replayed a minute (from each side's closing "Rollback:" log line), frames that
waited for the other side a minute, the processor time (user and system) of each side per
frame played, against the same frames played alone (--replay of the recording with
--verify, as fast as they go), and the bytes a second each way with 28 bytes of IPv4 and UDP
headers a datagram. A game that does not know --lockstep only plays lockstep: its rollback
row says n/a. Each game's two recordings must be byte-identical and pass --verify.
rollback.sh runs it.

Usage: rollback_figures.py PROGRAM ROOT [--minutes M] [--rtt MS] [--jitter MS] [--loss PERCENT]"""

import argparse
import os
import re
import signal
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from network_figures import LONGEST_GAME, play, reaped  # noqa: E402
from network import FRAME_SECONDS  # noqa: E402
from relay import TO_HOST, TO_JOINER  # noqa: E402

ROLLBACK_LINE = re.compile(r"^Rollback: (\d+) rollbacks \(longest (\d+) frames\), (\d+) frames "
                           r"replayed, (\d+) frames waited$")
SIDES = ("host", "joiner")


def rollback_counts(side):
    """(rollbacks, longest, replayed, waited) from the side's last Rollback line, or None."""
    found = [m for m in (ROLLBACK_LINE.match(line) for line in side.log()) if m]
    return tuple(int(n) for n in found[-1].groups()) if found else None


def alone_cpu_seconds(program, side):
    """The processor time of replaying the side's recording without a window, or None."""
    process = subprocess.Popen([program, "--replay", side.recording, "--verify"],
                               cwd=side.workdir, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    status, cpu = reaped(process, time.monotonic() + 600)
    if status is None:
        process.kill()
        process.wait()
    return cpu if status == 0 else None


class Totals:
    """One mode's figures summed over its games."""

    def __init__(self):
        self.frames = 0
        self.span = 0.0
        self.bytes = {TO_HOST: 0.0, TO_JOINER: 0.0}
        self.cpu = [0.0, 0.0]
        self.alone = 0.0
        self.waited = [0, 0]
        self.rollbacks = [0, 0]
        self.replayed = [0, 0]
        self.longest = [0, 0]
        self.knows_rollback = True
        self.waited_known = True

    def add(self, program, figures):
        self.frames += figures["frames"]
        self.span += figures["span"]
        for name in self.bytes:
            self.bytes[name] += figures[name][0] * figures["span"]
        alone = alone_cpu_seconds(program, figures["sides"][0])
        self.alone += alone if alone is not None else float("nan")
        for i, side in enumerate(figures["sides"]):
            self.cpu[i] += figures["cpu"][i]
            counts = rollback_counts(side)
            if counts is None:
                self.knows_rollback = False
                waited = figures["waited"][i]
                self.waited_known &= waited is not None
                self.waited[i] += waited or 0
                continue
            rollbacks, longest, replayed, waited = counts
            self.rollbacks[i] += rollbacks
            self.longest[i] = max(self.longest[i], longest)
            self.replayed[i] += replayed
            self.waited[i] += waited


def pair(values, form):
    return "/".join(form % value for value in values)


def print_headings():
    print("%-9s %6s | %-11s %-9s %-7s %-11s | %-9s | %-18s | %6s %6s"
          % ("", "", "rollbacks", "mean", "longest", "replayed", "waited",
             "CPU ms a frame", "B/s to", "B/s to"))
    print("%-9s %6s | %-11s %-9s %-7s %-11s | %-9s | %-11s %6s | %6s %6s"
          % ("mode", "frames", "a minute", "frames", "frames", "a minute", "a minute",
             "host/joiner", "alone", "host", "joiner"))


def print_row(mode, totals):
    minutes = totals.frames * FRAME_SECONDS / 60
    if totals.knows_rollback:
        mean = [r and p / r for r, p in zip(totals.rollbacks, totals.replayed)]
        rollback = "%-11s %-9s %-7s %-11s" % (
            pair([r / minutes for r in totals.rollbacks], "%.1f"), pair(mean, "%.1f"),
            pair(totals.longest, "%d"), pair([p / minutes for p in totals.replayed], "%.0f"))
    else:
        rollback = "%-41s" % "n/a (no Rollback line: lockstep)"
    waited = pair([w / minutes for w in totals.waited], "%.0f") if totals.waited_known else "?"
    print("%-9s %6d | %s | %-9s | %-11s %6.2f | %6.0f %6.0f"
          % (mode, totals.frames, rollback, waited,
             pair([c * 1000 / totals.frames for c in totals.cpu], "%.2f"),
             totals.alone * 1000 / totals.frames, totals.bytes[TO_HOST] / totals.span,
             totals.bytes[TO_JOINER] / totals.span), flush=True)


def knows_lockstep(program):
    said = subprocess.run([program, "--help"], capture_output=True, text=True, timeout=30)
    return "--lockstep" in said.stdout


def play_mode(program, root, args, game_options):
    """The mode's totals over games of at most LONGEST_GAME frames, or None on a failure."""
    totals = Totals()
    left = int(args.minutes * 60 / FRAME_SECONDS)
    game = 0
    while left > 0:
        game += 1
        count = min(left, LONGEST_GAME)
        figures, why = play(program, root, count, args.rtt, args.jitter, args.loss, game,
                            game_options)
        if figures is None:
            print("game %d: FAILED: %s" % (game, why), flush=True)
            return None
        totals.add(program, figures)
        left -= count
    return totals


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("program")
    parser.add_argument("root")
    parser.add_argument("--minutes", type=float, default=10)
    parser.add_argument("--rtt", type=float, default=100)
    parser.add_argument("--jitter", type=float, default=10)
    parser.add_argument("--loss", type=float, default=2.0)
    args = parser.parse_args()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    program, root = os.path.abspath(args.program), os.path.abspath(args.root)

    print("Rollback figures: %.1f minutes a mode at %.0f +-%.0f ms round trip and %.0f %% loss"
          % (args.minutes, args.rtt, args.jitter, args.loss))
    print("  pairs are host/joiner; mean and longest: frames a rollback went back; replayed: "
          "frames simulated again; waited: frames")
    print("  that waited for the other side; alone: the same frames replayed without a window "
          "or network; B/s: with 28 bytes of headers a datagram")
    print_headings()
    modes = [("lockstep", ["--lockstep"]), ("rollback", [])]
    if not knows_lockstep(program):
        modes = [("lockstep", [])]
    failed = 0
    for mode, game_options in modes:
        totals = play_mode(program, root, args, game_options)
        if totals is None:
            failed += 1
        else:
            print_row(mode, totals)
    if len(modes) == 1:
        print("%-9s %6s | n/a: the game has no --lockstep, so lockstep is its only mode"
              % ("rollback", ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
