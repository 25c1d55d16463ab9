#!/usr/bin/env python3
"""The host of a two-machine game, started in place of the game by tools/latency/key_latency
so that it measures key-to-screen latency in online play: runs the host with its window in
the current folder, and a joiner without a window that presses no key, connected through
the relay of tests/e2e/relay.py at the given round trip. When the host ends, the joiner and
the relay end with it; its exit status is the host's. latency.sh runs it.

Usage: online_host.py PROGRAM ROOT [--rtt MS] [--jitter MS] [--loss PERCENT] [--seed N]
                      [--joiner-minutes M] [-- GAME-OPTION...]
The game options after -- go to both sides (say, --lockstep or --input-delay 2)."""

import argparse
import ctypes
import os
import signal
import subprocess
import sys

sys.dont_write_bytecode = True
ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from harness import make_workdir, stop_process  # noqa: E402
from network import FRAME_SECONDS, free_port, read_replay, write_replay  # noqa: E402
from relay import Relay  # noqa: E402

PR_SET_PDEATHSIG = 1


def dies_with_this_script():
    """In a child before it runs the game: it is killed if this script dies first."""
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def idle_keys(program, root, folder, minutes):
    """A file of local input without a key, `minutes` long, for the joiner."""
    header, _ = read_replay(program, os.path.join(root, "tests", "replays", "win.bwr"))
    path = os.path.join(folder, "idle.bwr")
    write_replay(program, path, header, [((), frozenset())] * int(minutes * 60 / FRAME_SECONDS))
    return path


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("program")
    parser.add_argument("root")
    parser.add_argument("--rtt", type=float, default=0)
    parser.add_argument("--jitter", type=float, default=0)
    parser.add_argument("--loss", type=float, default=0)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--joiner-minutes", type=float, default=10)
    own = sys.argv[1:]
    game_options = []
    if "--" in own:
        game_options = own[own.index("--") + 1:]
        own = own[:own.index("--")]
    args = parser.parse_args(own)
    program, root = os.path.abspath(args.program), os.path.abspath(args.root)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))

    # The joiner's folder, with the game's data and both sides' state; removed at the end.
    folder = make_workdir(root)
    children = []
    relay = None
    try:
        keys = idle_keys(program, root, folder, args.joiner_minutes)
        host_port = free_port()
        relay = Relay(("127.0.0.1", host_port), args.rtt, args.jitter, args.loss, args.seed)
        relay.start()
        state = {"XDG_STATE_HOME": os.path.join(folder, "state")}
        host_env = dict(os.environ, **state)
        children.append(subprocess.Popen(
            [program, "--host", "127.0.0.1:%d" % host_port, *game_options], env=host_env,
            stdin=subprocess.DEVNULL, preexec_fn=dies_with_this_script))
        joiner_env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        joiner_env.update(state, ALSOFT_DRIVERS="null")
        with open(os.path.join(folder, "joiner.out"), "wb") as out:
            children.append(subprocess.Popen(
                [program, "--join", "127.0.0.1:%d" % relay.port, "--no-window", "--local-input",
                 keys, *game_options], cwd=folder, env=joiner_env, stdin=subprocess.DEVNULL,
                stdout=out, stderr=out, preexec_fn=dies_with_this_script))
        return children[0].wait()
    finally:
        for child in reversed(children):
            stop_process(child)
        if relay:
            relay.stop()


if __name__ == "__main__":
    sys.exit(main())
