#!/usr/bin/env python3
"""Two machines playing one game, end to end: a host and a joiner as two real processes on
this machine, through a relay that delays, jitters and loses datagrams or straight over
loopback, with keys from files or from real windows. Both must play the same game (the same
frames on screen, byte-identical recordings that --verify accepts), end together, and
survive a lost peer, a refused peer, a busy host and hostile datagrams.

Usage: network.py PROGRAM ROOT SWAP_TIMER
SWAP_TIMER is the preloadable library that logs every buffer swap and keeps the frames of
chosen swaps as pictures; ROOT's tests/replays/win.bwr is the whole winning game."""

import os
import random
import re
import signal
import socket
import struct
import subprocess
import sys
import threading
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Game, XServer, check, failures, is_cyan, is_yellow, make_workdir, read_log, \
    scenario_arguments, stop_process, untimed  # noqa: E402
from relay import TO_HOST, TO_JOINER, Relay  # noqa: E402
from replay import VERIFIED, capture_env, cli, read_capture, swaps_done, wait_swap  # noqa: E402

FRAME_SECONDS = 0.033

# Engine key codes (engine/EventKeyboard.h): Escape, then the letters from 31 on.
ESCAPE = 2


def key(letter):
    return 31 + ord(letter.upper()) - ord("A")


FIRST_PIRATE_KEYS = {key(c) for c in "WADER"} | {key("Q"), key("U"), ESCAPE}
SECOND_PIRATE_KEYS = {key(c) for c in "IJLOP"}
KEY_PRESS, KEY_RELEASE = 0, 1

DELAY_LINE = re.compile(r"^Network: input delay (\d+) frames \(round trip (\d+) ms\)$")
WAITED_LINE = re.compile(r"^Network: (\d+) frames waited for the other pirate$")
WAITING = "Network: waiting for the other pirate"
LEFT = "the other pirate left"
LOST = "nothing heard from the other pirate for 10 s"
BUSY = "another pirate is already playing on that host"


# ---- Replay files, as text through the program's replay_text tool -------------------------

def replay_text(program, mode, path, text=None):
    """Runs replay_text, built beside the program, in `mode` on `path`; its output."""
    tool = os.path.join(os.path.dirname(os.path.abspath(program)), "replay_text")
    return subprocess.run([tool, mode, path], input=text, capture_output=True, text=True,
                          check=True, timeout=60).stdout


def read_replay(program, path):
    """(header line, frames), each frame (events, held keys): events are (kind, code)."""
    header, *lines = replay_text(program, "print", path).splitlines()
    frames = []
    for line in lines:
        events, held = line.split("|")
        frames.append((tuple(tuple(int(n) for n in event.split(":")[:2]) for event in events.split()),
                       frozenset(int(index) for index in held.split())))
    return header, frames


def write_replay(program, path, header, frames):
    """A replay file of key frames. Its state hashes are zero: a file of local input is read
    for its keys only."""
    lines = [header] + ["%s | %s" % (" ".join("%d:%d:0:0" % event for event in events),
                                     " ".join(str(index) for index in sorted(held)))
                        for events, held in frames]
    replay_text(program, "write", path, "\n".join(lines) + "\n")


def keys_only(frames, keys, count):
    """The first `count` frames, keeping only the presses, releases and holds of `keys`."""
    return [(tuple(e for e in events if e[0] in (KEY_PRESS, KEY_RELEASE) and e[1] in keys),
             frozenset(held & keys)) for events, held in frames[:count]]


def pressed_keys(frames):
    return {code for events, _ in frames for kind, code in events if kind == KEY_PRESS}


# The winning game is won by this frame (its last pirate key is pressed in frame 1160); the
# kept game then watches the win screen until its Escape, which is left out here.
WON_BY = 1200
# After the win each side keeps pressing its own keys, one every BUSY_EVERY frames, held
# BUSY_HOLD frames, so that input crosses the network to the end.
BUSY_EVERY = 8
BUSY_HOLD = 3


def busy_keys(cycle, count):
    """`count` frames pressing the keys of `cycle` in turn."""
    frames = []
    for i in range(count):
        code = cycle[(i // BUSY_EVERY) % len(cycle)]
        phase = i % BUSY_EVERY
        events = ((KEY_PRESS, code),) if phase == 0 else \
            ((KEY_RELEASE, code),) if phase == BUSY_HOLD else ()
        frames.append((events, frozenset({code}) if phase < BUSY_HOLD else frozenset()))
    return frames


def split_winning_game(program, root, folder, frames, idle_first=0):
    """Writes two files of local input `frames` frames long, the host's and the joiner's:
    `idle_first` frames without keys on the first instruction picture, then the winning game
    split by pirate (the host's file has the first pirate's keys with Q, U and Escape, the
    joiner's the second pirate's), then, once it is won, each side's own keys pressed in turn
    on the win screen. The dolphins of an idle start draw random numbers, so after one the
    stages go otherwise and the winning keys need not win. Returns their paths."""
    header, win = read_replay(program, os.path.join(root, "tests", "replays", "win.bwr"))
    paths = []
    for name, keys, cycle in (("host-keys.bwr", FIRST_PIRATE_KEYS, "WADER"),
                              ("join-keys.bwr", SECOND_PIRATE_KEYS, "IJLOP")):
        own = [((), frozenset())] * idle_first
        own += keys_only(win, keys, min(frames - idle_first, WON_BY))
        own += busy_keys([key(c) for c in cycle], frames - len(own))
        paths.append(os.path.join(folder, name))
        write_replay(program, paths[-1], header, own)
    return paths


# ---- The two sides ---------------------------------------------------------------------------

def free_port():
    """A UDP port nothing on this machine listens on now."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Side:
    """One machine of the game: the program in a working directory of its own with the game's
    data, its state folder (where it records the game) inside it."""

    def __init__(self, program, root, role, port, args=(), xserver=None, extra_env=None,
                 workdir=None):
        self.role = role
        self.name = "host" if role == "host" else "joiner"
        self.port = port
        self.workdir = workdir or make_workdir(root)
        self.state = os.path.join(self.workdir, "state")
        env = {"XDG_STATE_HOME": self.state}
        env.update(extra_env or {})
        where = "127.0.0.1:%d" % port
        option = ["--host", where] if role == "host" else ["--join", where]
        self.run = Game(program, self.workdir, xserver, env, args=[*option, *args])

    @property
    def recording(self):
        return os.path.join(self.state, "brimwick", "network-%s.bwr" % self.role)

    def log(self):
        return untimed(read_log(self.workdir))

    def log_has(self, text):
        return any(text in line for line in self.log())

    def wait_log(self, text, timeout):
        """Waits until the log has a line holding `text`; False if the side ended first or
        the time ran out."""
        deadline = time.monotonic() + timeout
        while not self.log_has(text):
            if not self.run.running() or time.monotonic() > deadline:
                return self.log_has(text)
            time.sleep(0.05)
        return True

    def input_delay(self):
        found = [DELAY_LINE.match(line) for line in self.log()]
        found = [m for m in found if m]
        return int(found[-1].group(1)) if found else None

    def waited_frames(self):
        found = [WAITED_LINE.match(line) for line in self.log()]
        found = [m for m in found if m]
        return int(found[-1].group(1)) if found else None

    def wait(self, timeout):
        return self.run.wait(timeout)

    def stop(self):
        stop_process(self.run.proc)


def both_end(name, sides, timeout, wanted=0):
    """Waits for every side to end by itself; checks each status."""
    deadline = time.monotonic() + timeout
    statuses = [side.wait(max(0.1, deadline - time.monotonic())) for side in sides]
    for side, status in zip(sides, statuses):
        check("%s: the %s exits with status %d" % (name, side.name, wanted), status == wanted,
              "status %s (None: still running after %.0f s); stderr %r"
              % (status, timeout, side.run.stderr()[-300:]))
    return statuses


def verified_frames(program, side):
    """The frames --verify counts in the side's recording, or None when it refuses it."""
    status, out, err = cli(program, ["--replay", side.recording, "--verify"], side.workdir,
                           timeout=60)
    match = VERIFIED.match(out)
    return (int(match.group("frames")) if status == 0 and match else None), out + err


def recordings_agree(name, program, sides, min_frames):
    """The two recordings are byte-identical, hold both pirates' keys and verify; the frames."""
    try:
        data = [open(side.recording, "rb").read() for side in sides]
    except OSError as error:
        check(name + ": both sides recorded the game", False, str(error))
        return None
    check(name + ": the two recordings are byte-identical (%d bytes)" % len(data[0]),
          data[0] == data[1], "%d and %d bytes" % (len(data[0]), len(data[1])))
    pressed = pressed_keys(read_replay(program, sides[0].recording)[1])
    check(name + ": the recording holds both pirates' keys",
          bool(pressed & (FIRST_PIRATE_KEYS - {ESCAPE}) and pressed & SECOND_PIRATE_KEYS),
          "keys pressed: %s" % sorted(pressed))
    frames, said = verified_frames(program, sides[0])
    check(name + ": --verify accepts the recording, every state hash matching, with at least "
          "%d frames" % min_frames, frames is not None and frames >= min_frames, said.strip())
    return frames


def no_difference_logged(name, sides):
    for side in sides:
        bad = [line for line in side.log() if "differ" in line or "went apart" in line]
        check(name + ": the %s's log tells of no difference between the games" % side.name,
              not bad, "%r" % bad[:3])


def game_with_files(program, root, frames, port_of_joiner=None, idle_first=0, args=()):
    """A host and a joiner without windows, each reading its keys from the winning game split
    in two and cut after `frames` frames, both given the options `args`; the joiner connects
    to port_of_joiner(host's port) (a relay) or straight to the host."""
    host_port = free_port()
    host_dir, join_dir = make_workdir(root), make_workdir(root)
    host_keys, join_keys = split_winning_game(program, root, host_dir, frames, idle_first)
    host = Side(program, root, "host", host_port,
                ["--no-window", "--local-input", host_keys, *args], workdir=host_dir)
    join_port = port_of_joiner(host_port) if port_of_joiner else host_port
    joiner = Side(program, root, "join", join_port,
                  ["--no-window", "--local-input", join_keys, *args], workdir=join_dir)
    return host, joiner


# ---- Scenarios ------------------------------------------------------------------------------

def played_through_relay(name, program, root, frames, idle_first=0, **network):
    """A game with files of `frames` frames (the first `idle_first` of them idle) through a
    relay playing the given network; both sides must end by themselves with status 0.
    (host, joiner, relay counts, seconds)."""
    relays = []

    def through_relay(host_port):
        relays.append(Relay(("127.0.0.1", host_port), **network))
        relays[0].start()
        return relays[0].port

    host, joiner = game_with_files(program, root, frames, through_relay, idle_first)
    try:
        started = time.monotonic()
        both_end(name, [host, joiner], frames * FRAME_SECONDS + 45)
        played = time.monotonic() - started
    finally:
        host.stop()
        joiner.stop()
        relays[0].stop()
    return host, joiner, relays[0].counts(), played


# A minute on the first instruction picture, where the dolphins swim on both machines from
# the same random numbers, then a fight with the winning game's keys until the files end (and
# with them the game, as Escape ends it) or both pirates are dead.
SYNCED_IDLE = 1800
SYNCED_FRAMES = 2250


def synced_play_through_a_poor_network(program, root):
    name = "synced play, 100 +- 10 ms round trip and 2 % loss"
    host, joiner, counts, played = played_through_relay(
        name, program, root, SYNCED_FRAMES, SYNCED_IDLE, rtt_ms=100, jitter_ms=10,
        loss_percent=2, seed=7)
    for direction in (TO_HOST, TO_JOINER):
        crossed = counts[direction]
        check(name + ": datagrams crossed the relay %s, some of them dropped" % direction,
              crossed.datagrams > 1000 and crossed.lost > 0,
              "%d datagrams, %d dropped" % (crossed.datagrams, crossed.lost))
    delays = [side.input_delay() for side in (host, joiner)]
    check(name + ": both sides play with the same input delay, of 3 frames or more",
          delays[0] is not None and delays[0] == delays[1] and delays[0] >= 3, "%r" % delays)
    no_difference_logged(name, [host, joiner])
    for side in (host, joiner):
        check(name + ": the %s's log counts the frames that waited" % side.name,
              side.waited_frames() is not None, "%r" % side.log()[-3:])
    frames = recordings_agree(name, program, [host, joiner], SYNCED_IDLE)
    check(name + ": at least 60 s of play, past the idle minute into a stage",
          played >= 60 and SYNCED_IDLE < (frames or 0) <= SYNCED_FRAMES + 30,
          "%.0f s, %s frames" % (played, frames))


PACE_FRAMES = 600  # 20 s


def the_delay_hides_a_long_round_trip(program, root):
    """At a steady 200 ms round trip, neither side should wait for the other's input: the input
    delay is chosen to hide it."""
    name = "a steady 200 ms round trip"
    host, joiner, _, _ = played_through_relay(name, program, root, PACE_FRAMES, rtt_ms=200)
    no_difference_logged(name, [host, joiner])
    recordings_agree(name, program, [host, joiner], PACE_FRAMES)
    for side in (host, joiner):
        waited = side.waited_frames()
        check(name + ": the %s waits for the other's input in at most 5 %% of the frames (input "
              "delay %s frames)" % (side.name, side.input_delay()),
              waited is not None and waited <= PACE_FRAMES * 0.05,
              "%s of %d frames waited" % (waited, PACE_FRAMES))


# Real windows: (swap, side, action, key), timed by each side's own frames. Each side walks
# and jumps its own pirate, the joiner partly with the first pirate's keys.
WINDOW_SCRIPT = [
    (10, "host", "key", "q"), (25, "join", "key", "u"),
    (80, "host", "down", "d"), (81, "join", "down", "j"),
    (105, "host", "up", "d"), (106, "join", "up", "j"),
    (115, "host", "key", "w"), (117, "join", "key", "w"),
    (150, "join", "down", "d"), (175, "join", "up", "d"),
    (160, "host", "down", "a"), (185, "host", "up", "a"),
    (200, "join", "key", "i"),
]
# The first instruction picture, then the first stage while both pirates move.
WINDOW_CAPTURES = [20, 95, 130, 180, 240]
WINDOW_ESCAPE_AT = 250


def pirate_cells(shot, test):
    """The cells of the pirate of a colour: the columns where it spans six rows or more, which
    tells it from the dolphins, cyan too but three rows high."""
    cells = shot.cells_with(test, range(0, 160), range(8, 42))
    rows = {}
    for column, row in cells:
        rows.setdefault(column, set()).add(row)
    return frozenset((c, r) for c, r in cells if len(rows[c]) >= 6)


def real_windows_show_the_same_frames(program, root, swap_timer):
    name = "real windows"
    port = free_port()
    with XServer() as join_screen, XServer() as host_screen:
        sides, swap_logs, captures = {}, {}, {}
        try:
            # The joiner first, the host right after: the joiner's first try finds the host
            # soon enough that neither shows a waiting notice, so swap N is frame N-1 on both.
            for role, screen in (("join", join_screen), ("host", host_screen)):
                workdir = make_workdir(root)
                captures[role] = os.path.join(workdir, "captures")
                swap_logs[role] = os.path.join(workdir, "swaps.txt")
                env = capture_env(swap_timer, captures[role], swap_logs[role])
                env["BW_CAPTURE_SWAPS"] = ",".join(str(n) for n in WINDOW_CAPTURES)
                sides[role] = Side(program, root, role, port, xserver=screen, extra_env=env,
                                   workdir=workdir)
            for role in ("join", "host"):
                if not check(name + ": the %s's window opens" % sides[role].name,
                             sides[role].run.wait_window() is not None):
                    return
            on_time = True
            for swap, role, action, key_name in sorted(WINDOW_SCRIPT):
                side = sides[role]
                on_time = on_time and wait_swap(side.run, swap_logs[role], swap)
                {"key": side.run.key, "down": side.run.keydown, "up": side.run.keyup}[action](key_name)
            for role in ("join", "host"):
                on_time = on_time and wait_swap(sides[role].run, swap_logs[role], WINDOW_ESCAPE_AT)
            check(name + ": both sides play to frame %d" % WINDOW_ESCAPE_AT, on_time,
                  "%s frames shown" % {r: swaps_done(swap_logs[r]) for r in sides})
            sides["join"].run.key("Escape")
            both_end(name + ", Escape on the joiner", [sides["host"], sides["join"]], 20)
        finally:
            for side in sides.values():
                side.stop()
    check(name + ": the host's log says \"%s\"" % LEFT, sides["host"].log_has(LEFT),
          "%r" % sides["host"].log()[-4:])
    check(name + ": neither side waited long enough for a notice",
          not sides["host"].log_has(WAITING) and not sides["join"].log_has(WAITING))
    shots = {role: [read_capture(captures[role], swap) for swap in WINDOW_CAPTURES]
             for role in sides}
    if not check(name + ": swaps %s were captured on both sides" % WINDOW_CAPTURES,
                 all(s is not None for r in shots for s in shots[r])):
        return
    differing = [swap for swap, a, b in zip(WINDOW_CAPTURES, shots["host"], shots["join"])
                 if a.data != b.data]
    check(name + ": each captured frame is byte for byte the same on both sides", not differing,
          "differing at swaps %s" % differing)
    check(name + ": no two captured frames are the same picture",
          len({s.data for s in shots["host"]}) == len(WINDOW_CAPTURES))
    stage = shots["host"][1:]
    for pirate, test in (("first", is_cyan), ("second", is_yellow)):
        places = [pirate_cells(s, test) for s in stage]
        check(name + ": the %s pirate shows in every stage frame, in at least three places"
              % pirate, all(places) and len(set(places)) >= 3,
              "%d places, shown in %d frames" % (len(set(places)), sum(1 for p in places if p)))


def losing_the_other_side(program, root, killed_role):
    """A game in progress, then one side killed: the other waits, then gives up after 10 s of
    silence with status 4."""
    port = free_port()
    sides = {"host": Side(program, root, "host", port, ["--no-window"]),
             "join": Side(program, root, "join", port, ["--no-window"])}
    killed = sides[killed_role]
    left = sides["join" if killed_role == "host" else "host"]
    name = "the %s killed" % killed.name
    try:
        if not check(name + ": the game starts", left.wait_log("Network: input delay", 20) and
                     killed.wait_log("Network: input delay", 5)):
            return
        time.sleep(3)
        check(name + ": the %s has not waited for the other pirate while both played" % left.name,
              not left.log_has(WAITING) and left.run.running())
        os.kill(killed.run.pid, signal.SIGKILL)
        killed_at = time.monotonic()
        killed.wait(5)
        status = left.wait(15)
        ended = time.monotonic() - killed_at
    finally:
        for side in sides.values():
            side.stop()
    check(name + ": the %s exits with status 4" % left.name, status == 4, "status %s" % status)
    check(name + ": ... 10 to 11 s after the kill", status is not None and 9.9 <= ended <= 11,
          "%.1f s" % ended)
    waits = [line for line in left.log() if line == WAITING]
    check(name + ": the %s's log says \"%s\" once" % (left.name, WAITING), len(waits) == 1,
          "%d times: %r" % (len(waits), left.log()[-6:]))
    check(name + ": the %s's standard error and log say \"%s\"" % (left.name, LOST),
          LOST in left.run.stderr() and left.log_has(LOST),
          "%r %r" % (left.run.stderr(), left.log()[-3:]))


def changed_sprites(root):
    """A working directory whose copy of one sprite differs by one character."""
    workdir = make_workdir(root, copy_sprites=True)
    path = os.path.join(workdir, "sprites", "Chest.txt")
    with open(path) as f:
        lines = f.read().split("\n")
    row = lines[4]
    spot = next(i for i, ch in enumerate(row) if ch != " ")
    lines[4] = row[:spot] + ("#" if row[spot] != "#" else "%") + row[spot + 1:]
    with open(path, "w") as f:
        f.write("\n".join(lines))
    return workdir


def other_sprites_are_refused(program, root):
    name = "a joiner with other sprites"
    port = free_port()
    host = Side(program, root, "host", port, ["--no-window"])
    joiner = Side(program, root, "join", port, ["--no-window"], workdir=changed_sprites(root))
    try:
        both_end(name, [host, joiner], 20, wanted=2)
    finally:
        host.stop()
        joiner.stop()
    for side in (host, joiner):
        said = side.run.stderr()
        check(name + ": the %s says its sprites and sounds differ" % side.name,
              "the other pirate plays another game: its sprites and sounds differ" in said,
              repr(said))


SHORT_FRAMES = 540  # 18 s of play


def second_joiner_is_turned_away(program, root):
    name = "a second joiner"
    host, joiner = game_with_files(program, root, SHORT_FRAMES)
    try:
        if not check(name + ": the first game starts", host.wait_log("Network: input delay", 20)):
            return
        time.sleep(1)
        second = Side(program, root, "join", host.port, ["--no-window"])
        try:
            status = second.wait(15)
        finally:
            second.stop()
        check(name + ": exits with status 2", status == 2, "status %s" % status)
        check(name + ": says \"%s\"" % BUSY, BUSY in second.run.stderr(), repr(second.run.stderr()))
        check(name + ": the host logs that it turned a second player away",
              host.log_has("Network: a second player was turned away"))
        check(name + ": the first game goes on", host.run.running() and joiner.run.running())
        both_end(name + ", the first game", [host, joiner], SHORT_FRAMES * FRAME_SECONDS + 30)
    finally:
        host.stop()
        joiner.stop()
    no_difference_logged(name, [host, joiner])
    recordings_agree(name + ", the first game", program, [host, joiner], SHORT_FRAMES)


# ENet's wire format (enet/protocol.h), big-endian: a header of the peer's id with flags and
# the sent time, then commands.
SENT_TIME_FLAG = 0x8000
NO_PEER = 0xFFF
ACKNOWLEDGE_FLAG = 0x80
UNSEQUENCED_FLAG = 0x40
ACKNOWLEDGE, CONNECT, DISCONNECT, SEND_UNSEQUENCED = 1, 2, 4, 9


def enet_header(peer, session=0):
    return struct.pack(">HH", peer | (session << 12) | SENT_TIME_FLAG, 1234)


def enet_connect(mtu=1400, channels=1, connect_id=0x5EED):
    return enet_header(NO_PEER) + struct.pack(
        ">BBHHBBIIIIIIIIII", CONNECT | ACKNOWLEDGE_FLAG, 0xFF, 1, 0, 0xFF, 0xFF, mtu, 32768,
        channels, 0, 0, 5000, 2, 2, connect_id, 0)


def in_the_joiners_name(command):
    """The command as if from the joiner (the host's first peer), in each of the four
    sessions: from another port, so the host must not take it for the joiner's."""
    return [enet_header(0, session) + command for session in range(4)]


def unsequenced(payload):
    return struct.pack(">BBHHH", SEND_UNSEQUENCED | UNSEQUENCED_FLAG, 0, 0, 1, len(payload)) + payload


# A game message pressing Escape in frame 300 (0xAC 0x02), and one saying the sender has left.
ESCAPE_INPUTS = bytes([3, 0, 0xAC, 0x02, 1, 1, KEY_PRESS, ESCAPE, 0])
LEAVE_MESSAGE = bytes([5])


def connected_stranger(stranger, host):
    """Completes a connection as a new peer (the host has room for one, to turn it away),
    then sends game messages over it: Escape and a leave, which are not the joiner's."""
    stranger.sendto(enet_connect(), host)
    stranger.settimeout(2)
    verify = stranger.recv(2048)
    _, sent_time = struct.unpack(">HH", verify[:4])
    _, _, sequence, our_id, _, session = struct.unpack(">BBHHBB", verify[4:12])
    acknowledge = struct.pack(">BBHHH", ACKNOWLEDGE, 0xFF, 0, sequence, sent_time)
    header = struct.pack(">HH", our_id | (session << 12) | SENT_TIME_FLAG, 1)
    stranger.sendto(header + acknowledge + unsequenced(ESCAPE_INPUTS), host)
    stranger.sendto(header + unsequenced(LEAVE_MESSAGE), host)


def hostile_datagrams():
    """(what, how it is sent) from a stranger to the host's port while a game runs. The host
    has room for one connection besides the joiner's: the stranger who connects takes it
    before the connects that are never finished would."""
    chance = random.Random(11)

    def noise(size):
        return bytes(chance.getrandbits(8) for _ in range(size))

    def datagrams(*sent):
        return lambda stranger, host: [stranger.sendto(datagram, host) for datagram in sent]

    return [
        ("an empty datagram", datagrams(b"")),
        ("one byte", datagrams(b"\x00")),
        ("an ENet header alone", datagrams(enet_header(NO_PEER))),
        ("100 random bytes", datagrams(noise(100))),
        ("1400 bytes of 0xff", datagrams(b"\xff" * 1400)),
        ("60000 random bytes", datagrams(noise(60000))),
        ("a stranger's connection carrying Escape and a leave", connected_stranger),
        ("a connect from a new peer, never finished", datagrams(enet_connect())),
        ("a connect asking for 255 channels and a huge MTU", datagrams(enet_connect(1 << 20, 255, 7))),
        ("a disconnect in the joiner's name",
         datagrams(*in_the_joiners_name(struct.pack(">BBHI", DISCONNECT | ACKNOWLEDGE_FLAG, 0xFF, 2, 0)))),
        ("Escape in the joiner's name", datagrams(*in_the_joiners_name(unsequenced(ESCAPE_INPUTS)))),
        ("a leave in the joiner's name", datagrams(*in_the_joiners_name(unsequenced(LEAVE_MESSAGE)))),
        ("a flood of 2000 random datagrams",
         datagrams(*[noise(chance.randrange(1, 1500)) for _ in range(2000)])),
    ]


def hostile_datagrams_do_no_harm(program, root):
    name = "hostile datagrams"
    host, joiner = game_with_files(program, root, SHORT_FRAMES)
    try:
        if not check(name + ": the game starts", host.wait_log("Network: input delay", 20) and
                     joiner.wait_log("Network: input delay", 5)):
            return
        for what, send in hostile_datagrams():
            with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as stranger:
                stranger.bind(("127.0.0.1", 0))
                try:
                    send(stranger, ("127.0.0.1", host.port))
                except OSError as error:
                    check(name + ", %s: sent" % what, False, str(error))
                time.sleep(0.4)
            check(name + ", %s: the game goes on" % what,
                  host.run.running() and joiner.run.running() and not host.log_has(LEFT))
        check(name + ": the stranger's connection got as far as the game, which turned it away",
              host.log_has("Network: a second player was turned away"))
        both_end(name, [host, joiner], SHORT_FRAMES * FRAME_SECONDS + 30)
    finally:
        host.stop()
        joiner.stop()
    check(name + ": neither side says the other left",
          not host.log_has(LEFT) and not joiner.log_has(LEFT))
    no_difference_logged(name, [host, joiner])
    recordings_agree(name, program, [host, joiner], SHORT_FRAMES)


def guarded(scenario):
    """Runs a scenario; one that breaks must not hide the others' results."""
    try:
        scenario()
    except Exception as error:
        check("scenario ran to its end", False, "%s: %s" % (type(error).__name__, error))


def main():
    args = scenario_arguments(__doc__)
    program, root, swap_timer = args.program, args.root, args.swap_timer

    # The synced game runs alongside the short games without windows, which need
    # little of the machine; the windows come last, alone, as drawing them takes both cores.
    started = time.monotonic()
    synced = threading.Thread(target=guarded, daemon=True,
                              args=(lambda: synced_play_through_a_poor_network(program, root),))
    synced.start()
    for scenario in [
        lambda: losing_the_other_side(program, root, "join"),
        lambda: losing_the_other_side(program, root, "host"),
        lambda: other_sprites_are_refused(program, root),
        lambda: second_joiner_is_turned_away(program, root),
        lambda: hostile_datagrams_do_no_harm(program, root),
        lambda: the_delay_hides_a_long_round_trip(program, root),
    ]:
        guarded(scenario)
    synced.join(SYNCED_FRAMES * FRAME_SECONDS + 120)
    if not check("synced play ended in time", not synced.is_alive()):
        return 1
    guarded(lambda: real_windows_show_the_same_frames(program, root, swap_timer))
    print("network: %d failed, %.0f s" % (len(failures), time.monotonic() - started))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
