#!/usr/bin/env python3
"""Network figures: a host and a joiner without windows play one game through the relay of
tests/e2e/relay.py at each round trip, and this prints what crossed the network each way
(bytes a second with 28 bytes of IPv4 and UDP headers per datagram, as kbit/s and as a share
of a 10 Mbit/s video stream), the input delay the game chose, the frames that had to wait for
the other side per minute (from each side's log) and the pace of play. Each game's two
recordings must be byte-identical and pass --verify. network.sh runs it.

Usage: network_figures.py PROGRAM ROOT [--seconds S] [--rtts MS,...] [--loss PERCENT]
                          [--jitter-share FRACTION] [--soak-minutes M]"""

import argparse
import os
import signal
import sys
import time

sys.dont_write_bytecode = True
ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from network import FRAME_SECONDS, game_with_files, read_replay, verified_frames  # noqa: E402
from relay import TO_HOST, TO_JOINER, Relay  # noqa: E402

VIDEO_KBIT = 10000.0
# The whole winning game and its win screen; a longer soak plays several games in a row.
LONGEST_GAME = 11000


def reaped(process, deadline):
    """Waits for a child of this script until the deadline (time.monotonic()): its exit
    status and the processor time it used (user and system, seconds), or (None, None)."""
    while True:
        pid, status, usage = os.wait4(process.pid, os.WNOHANG)
        if pid:
            process.returncode = os.waitstatus_to_exitcode(status)
            return process.returncode, usage.ru_utime + usage.ru_stime
        if time.monotonic() > deadline:
            return None, None
        time.sleep(0.05)


def play(program, root, frames, rtt, jitter, loss, seed, game_options=()):
    """One game through the relay, both sides given `game_options`: the figures, or the
    reason it failed."""
    relays = []

    def through_relay(host_port):
        relays.append(Relay(("127.0.0.1", host_port), rtt, jitter, loss, seed))
        relays[0].start()
        return relays[0].port

    host, joiner = game_with_files(program, root, frames, through_relay, args=game_options)
    try:
        limit = time.monotonic() + frames * FRAME_SECONDS + 60
        statuses, cpu = zip(*(reaped(side.run.proc, limit) for side in (host, joiner)))
    finally:
        host.stop()
        joiner.stop()
        if relays:
            relays[0].stop()
    if statuses != (0, 0):
        return None, "exit statuses %s; host says %r, joiner %r" % (
            statuses, host.run.stderr()[-200:], joiner.run.stderr()[-200:])
    try:
        recordings = [open(side.recording, "rb").read() for side in (host, joiner)]
    except OSError as error:
        return None, "no recording: %s" % error
    if recordings[0] != recordings[1]:
        return None, "the two recordings differ"
    verified, said = verified_frames(program, host)
    if verified is None:
        return None, "--verify refused the recording: %s" % said.strip()
    played = len(read_replay(program, host.recording)[1])
    minutes = played * FRAME_SECONDS / 60
    counts = relays[0].counts()
    figures = {"frames": played, "delay": host.input_delay(),
               "waited": [side.waited_frames() for side in (host, joiner)],
               "minutes": minutes, "cpu": cpu, "sides": (host, joiner)}
    # Both ways are measured over the same span: from the first datagram to the last.
    first = min(d.first for d in counts.values() if d.first is not None)
    span = max(d.last for d in counts.values() if d.last is not None) - first
    figures["span"] = span
    for name in (TO_HOST, TO_JOINER):
        direction = counts[name]
        figures[name] = (direction.bytes / span, direction.datagrams / span)
    return figures, ""


HEADINGS = ("%-13s %5s %6s | %6s %6s %5s | %6s %6s %5s | %7s | %6s %6s | %6s"
            % ("round trip", "delay", "frames", "B/s", "kbit/s", "dgr/s", "B/s", "kbit/s",
               "dgr/s", "video", "host", "joiner", "ms"))


def print_headings():
    print("%-26s | %-19s | %-19s | %7s | %-13s | %6s"
          % ("", "joiner to host", "host to joiner", "busier", "waited/min", "wall"))
    print(HEADINGS)


def print_row(rtt, jitter, figures):
    to_host, to_joiner = figures[TO_HOST], figures[TO_JOINER]
    waited = ["%.0f" % (w / figures["minutes"]) if w is not None else "?" for w in figures["waited"]]
    busier = max(to_host[0], to_joiner[0]) * 8 / 1000
    print("%-13s %5s %6d | %6.0f %6.1f %5.0f | %6.0f %6.1f %5.0f | %6.2f%% | %6s %6s | %6.1f"
          % ("%.0f +-%.0f ms" % (rtt, jitter), figures["delay"], figures["frames"],
             to_host[0], to_host[0] * 8 / 1000, to_host[1],
             to_joiner[0], to_joiner[0] * 8 / 1000, to_joiner[1],
             busier / VIDEO_KBIT * 100, waited[0], waited[1],
             figures["span"] * 1000 / figures["frames"]), flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("program")
    parser.add_argument("root")
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--rtts", default="50,100,200")
    parser.add_argument("--loss", type=float, default=2.0)
    parser.add_argument("--jitter-share", type=float, default=0.1)
    parser.add_argument("--soak-minutes", type=float, default=0)
    args = parser.parse_args()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    program, root = os.path.abspath(args.program), os.path.abspath(args.root)
    frames = int(args.seconds / FRAME_SECONDS)
    failed = 0

    print("Network figures: games of %d frames (%.0f s) through the relay, %.0f %% loss, jitter "
          "+-%.0f %% of the round trip" % (frames, frames * FRAME_SECONDS, args.loss,
                                          args.jitter_share * 100))
    print("  delay: the input delay the game chose, in frames; each way: bytes a second with 28 "
          "bytes of IPv4 and UDP headers a datagram,")
    print("  as kbit/s, and datagrams a second; video: the busier way as a share of a 10 Mbit/s "
          "video stream; waited/min: frames that")
    print("  waited for the other side per minute of play, from each side's log; wall: ms of wall "
          "time per frame, handshake and ending included (33 is on pace)")
    print_headings()
    for seed, rtt in enumerate(float(r) for r in args.rtts.split(",")):
        jitter = rtt * args.jitter_share
        figures, why = play(program, root, frames, rtt, jitter, args.loss, seed + 1)
        if figures is None:
            print("%4.0f ms: FAILED: %s" % (rtt, why), flush=True)
            failed += 1
        else:
            print_row(rtt, jitter, figures)

    if args.soak_minutes > 0:
        left = int(args.soak_minutes * 60 / FRAME_SECONDS)
        print("\nSoak: %.0f minutes at 100 +-10 ms and %.0f %% loss, in games of at most %d frames"
              % (args.soak_minutes, args.loss, LONGEST_GAME), flush=True)
        print_headings()
        game = 0
        while left > 0:
            game += 1
            count = min(left, LONGEST_GAME)
            figures, why = play(program, root, count, 100, 10, args.loss, 100 + game)
            if figures is None:
                print("soak game %d: FAILED: %s" % (game, why), flush=True)
                failed += 1
                break
            print_row(100, 10, figures)
            print("soak game %d: %d frames, recordings identical, --verify ok" % (game, figures["frames"]),
                  flush=True)
            left -= count
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
