#!/usr/bin/env python3
"""Measures how steadily the real game shows its frames: runs the program under a private
virtual screen with the swap timer preloaded, starts the first stage (Q, then U), and over
the following seconds prints the median and 99th percentile of |period - 33 ms| between
buffer swaps, the mean period and the process's CPU time per frame.

Usage: steadiness.py PROGRAM ROOT SWAP_TIMER [--seconds 15] [--title TITLE]
PROGRAM is the built game, ROOT the folder holding sprites/, sounds/ and the font,
SWAP_TIMER the preloadable library (build/libswap_timer.so). With --title, PROGRAM may be
another program on the engine, whose window has that title: the hello example, a window
with next to nothing to draw, shows what the machine itself allows. Exits with 1 when the
targets (p99 <= 2 ms, mean period 33 +- 0.5 ms) are not met, 2 when the run failed."""

import argparse
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
import harness  # noqa: E402

FRAME_MS = 33.0
P99_TARGET_MS = 2.0
MEAN_TOLERANCE_MS = 0.5
# The stage's title shows for 30 frames; the heroes and the foe come after it.
TITLE_SECONDS = 1.5


def cpu_seconds(pid):
    """User and system CPU time of the process so far, all of its threads."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def percentile(values, fraction):
    ordered = sorted(values)
    index = max(0, min(len(ordered) - 1, int(-(-fraction * len(ordered) // 1)) - 1))
    return ordered[index]


def swap_times(path):
    with open(path) as f:
        return [int(line) / 1e3 for line in f if line.strip()]


def measure(program, root, swap_timer, seconds, title):
    workdir = harness.make_workdir(root)
    swaps = os.path.join(workdir, "swaps.txt")
    with harness.XServer() as xserver:
        game = harness.Game(program, workdir, xserver,
                            extra_env={"LD_PRELOAD": swap_timer, "BW_SWAP_LOG": swaps})
        try:
            if game.wait_window(title=title) is None:
                print("the window did not open", file=sys.stderr)
                return None
            time.sleep(1)
            game.key("q")
            game.key("u")
            time.sleep(TITLE_SECONDS)
            start_ms = time.monotonic() * 1e3
            start_cpu = cpu_seconds(game.pid)
            time.sleep(seconds)
            if not game.running():
                print("the game ended during the measurement", file=sys.stderr)
                return None
            end_cpu = cpu_seconds(game.pid)
            end_ms = time.monotonic() * 1e3
            game.key("Escape")
            game.wait(10)
        finally:
            game.stop()
    shown = [t for t in swap_times(swaps) if start_ms <= t <= end_ms]
    if len(shown) < 3:
        print("too few frames shown: %d" % len(shown), file=sys.stderr)
        return None
    periods = [b - a for a, b in zip(shown, shown[1:])]
    deviations = [abs(p - FRAME_MS) for p in periods]
    return {
        "frames": len(shown),
        "median": statistics.median(deviations),
        "p99": percentile(deviations, 0.99),
        "max": max(deviations),
        "mean": statistics.fmean(periods),
        "cpu_ms": (end_cpu - start_cpu) * 1e3 / (len(shown)),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("program")
    parser.add_argument("root")
    parser.add_argument("swap_timer")
    parser.add_argument("--seconds", type=float, default=15)
    parser.add_argument("--title", default="Brimwick")
    args = parser.parse_args()
    result = measure(os.path.abspath(args.program), os.path.abspath(args.root),
                     os.path.abspath(args.swap_timer), args.seconds, args.title)
    if result is None:
        return 2
    p99_met = result["p99"] <= P99_TARGET_MS
    mean_met = abs(result["mean"] - FRAME_MS) <= MEAN_TOLERANCE_MS
    print("frames shown:                %d in %.0f s" % (result["frames"], args.seconds))
    print("|period - 33 ms|, median:    %.2f ms" % result["median"])
    print("|period - 33 ms|, p99:       %.2f ms   (target <= %g: %s)"
          % (result["p99"], P99_TARGET_MS, "met" if p99_met else "NOT met"))
    print("|period - 33 ms|, max:       %.2f ms" % result["max"])
    print("mean period:                 %.2f ms   (target 33 +- %g: %s)"
          % (result["mean"], MEAN_TOLERANCE_MS, "met" if mean_met else "NOT met"))
    print("process CPU time per frame:  %.1f ms" % result["cpu_ms"])
    print("load average (1 min):        %.2f on %d cores" % (os.getloadavg()[0], os.cpu_count()))
    return 0 if p99_met and mean_met else 1


if __name__ == "__main__":
    sys.exit(main())
