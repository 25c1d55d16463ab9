#!/usr/bin/env python3
"""Online play through a room code across home routers, end to end, in a world of network
namespaces (networld.py): the meeting server of server/run.sh on an "internet", homes behind
routers that masquerade, one player in each.

First the world itself, with the servers' own clients, so that a broken world is told apart
from a broken game: the broker carries a room's message from one home to another and nothing
outside the rooms or over its size limit; STUN shows that the ordinary router keeps a player's
port for another destination and the symmetric one does not; the relay relays from behind the
symmetric router but never into a home or to loopback, nor for a wrong password; a router's
UPnP and NAT-PMP answer but map nothing.

Then the game, each case in a world of its own, all at once: a host and a joiner meeting by
the host's code play over a minute in sync (byte-identical recordings that --verify accepts)
directly through ordinary routers, past a router that refuses a port mapping, and through the
relay when a router is symmetric; a third player with the code, a wrong code, a broker down,
and a relay down or refusing the host where it is needed each end with a clear message and
status 2 within 10 s. At the end, figures: time to connect, bytes per second through the
relay, and the round trip it adds.

Usage: rooms.py PROGRAM ROOT [--world-only]
ROOT's tests/replays/win.bwr gives the players' keys. Needs root and ip netns (as CI has);
without them it says so and fails. --world-only checks the world alone."""

import argparse
import os
import re
import signal
import socket
import struct
import subprocess
import sys
import threading
import time
import uuid

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Game, check, failures, make_workdir, read_log, untimed  # noqa: E402
from network import (DELAY_LINE, FRAME_SECONDS, both_end, no_difference_logged,  # noqa: E402
                     recordings_agree, split_winning_game)
from networld import (BROKER_PORT, ECHO_PORT, IP, ORDINARY, PLAYER, RELAY_PORTS,  # noqa: E402
                      ROUTER_INSIDE, RUN_ID, SECOND_STUN_PORT, SERVER, SERVER_NAME, STUN_PORT,
                      SYMMETRIC, World, inside, namespaces_work, socket_in, stun_binding)
from replay import cli  # noqa: E402

ROOM_LINE = re.compile(r"^room: (\S+)$", re.M)
CONNECTED_LINE = re.compile(r"^connected: (\S+)$", re.M)
# Over a minute of play: the winning game, then each side pressing its own keys.
FRAMES = 1950
MIN_FRAMES = 1900
PLAYED_AT_LEAST = 60.0
ERROR_WITHIN = 10.0
ERROR_STATUS = 2
# A well-formed code of a room nobody opened.
MADE_UP_CODE = "KX7-4PQ-M9T"
# What each failure's message must name.
SAYS_CODE = re.compile(r"(?i)code|room")
SAYS_BROKER = re.compile(r"(?i)broker|meeting server")
SAYS_RELAY = re.compile(r"(?i)relay|path|way")
SAYS_FULL = re.compile(r"(?i)full|already playing")
REFUSAL = re.compile(r"(?i)refused.*port mapping|port mapping.*refused")
# Bytes through the relay's ports in a minute's game: a relayed game sends several kB a second,
# a direct one nothing, but for a late probe of the hole punch.
RELAYED_AT_LEAST = 50000
DIRECT_AT_MOST = 10000


def guarded(name, scenario):
    """Runs a scenario; one that breaks must not hide the others' results."""
    try:
        return scenario()
    except Exception as error:
        check(name + ": ran to its end", False, "%s: %s" % (type(error).__name__, error))
        return None


def all_at_once(jobs, timeout):
    """Runs each (name, function) in a thread of its own; their results, None for one that
    broke or was still running after `timeout` seconds."""
    results = [None] * len(jobs)

    def run(i, name, job):
        results[i] = guarded(name, job)

    threads = [threading.Thread(target=run, args=(i, name, job), daemon=True)
               for i, (name, job) in enumerate(jobs)]
    for thread in threads:
        thread.start()
    deadline = time.monotonic() + timeout
    for (name, _), thread in zip(jobs, threads):
        thread.join(max(0.1, deadline - time.monotonic()))
        if thread.is_alive():
            check(name + ": ended in time", False, "still running after %.0f s" % timeout)
    return results


# ---- The world, checked with the servers' own clients ---------------------------------------

BROKER_CASES = [
    # (what, topic, message, carried)
    ("a retained message in a room", "brimwick/room/%s/offer", "offer", True),
    ("a message outside the rooms", "elsewhere/%s", "hello", False),
    ("a message over the broker's 4 KB limit", "brimwick/room/%s/big", "x" * 5000, False),
]


def broker_checks(world):
    sender, receiver = world.homes["a"].player, world.homes["b"].player
    for what, topic, message, carried in BROKER_CASES:
        topic %= uuid.uuid4().hex
        subprocess.run(inside(sender, "mosquitto_pub", "-h", SERVER, "-p", str(BROKER_PORT), "-t",
                              topic, "-r", "-q", "1", "-m", message),
                       capture_output=True, timeout=10)
        got = subprocess.run(inside(receiver, "mosquitto_sub", "-h", SERVER, "-p", str(BROKER_PORT),
                                    "-t", topic, "-C", "1", "-W", "2"),
                             capture_output=True, text=True, timeout=10).stdout.strip()
        check("world, broker: %s %s from one home to the other"
              % (what, "goes" if carried else "does not go"),
              got == (message if carried else ""), "received %r" % got[:40])


def stun_checks(world):
    for home, keeps in ((world.homes["a"], True), (world.homes["b"], False)):
        with socket_in(home.player, socket.SOCK_DGRAM) as sock:
            sock.bind(("0.0.0.0", 0))
            first = stun_binding(sock, (SERVER, STUN_PORT))
            second = stun_binding(sock, (SERVER, SECOND_STUN_PORT))
        seen = "%s from port %d, %s from port %d" % (first, STUN_PORT, second, SECOND_STUN_PORT)
        if not check("world, STUN: a player behind the %s router is seen at the router's outside "
                     "address %s" % (home.mapping, home.outside),
                     first is not None and second is not None and
                     first[0] == second[0] == home.outside, seen):
            continue
        check("world, STUN: the %s router %s" % (
            home.mapping, "keeps the player's outside port for another destination" if keeps
            else "gives another destination another outside port"),
            (first[1] == second[1]) == keeps, seen)


RELAY_CASES = [
    # (what, peer, password, messages echoed back, a mark of the refusal)
    ("relays to a peer on the internet", SERVER, "brimwick", 20, None),
    ("refuses to relay into a home", PLAYER, "brimwick", 0, "403"),
    ("refuses to relay to loopback", "127.0.0.1", "brimwick", 0, "403"),
    ("refuses a wrong password", SERVER, "wrong", 0, None),
]


def relay_checks(world):
    """turnutils_uclient from behind the symmetric router, 20 messages of 200 bytes each to
    turnutils_peer's echo on the server."""
    def uclient(peer, password):
        done = subprocess.run(
            inside(world.homes["b"].player, "turnutils_uclient", "-u", "brimwick", "-w", password,
                   "-e", peer, "-r", str(ECHO_PORT), "-n", "20", "-l", "200", "-m", "1", "-c",
                   "-p", str(STUN_PORT), SERVER),
            capture_output=True, text=True, timeout=30)
        return done.stdout + done.stderr

    said = all_at_once([("world, relay " + case[0], lambda case=case: uclient(case[1], case[2]))
                        for case in RELAY_CASES], 40)
    for (what, _, _, echoed, mark), output in zip(RELAY_CASES, said):
        output = output or ""
        # Its last count is the total.
        received = re.findall(r"tot_recv_msgs=(\d+)", output)
        count = int(received[-1]) if received else 0
        check("world, relay: %s, from behind the symmetric router" % what,
              count == echoed and (mark is None or mark in output),
              "%d of 20 echoed; %r" % (count, output.strip()[-200:]))


NATPMP_PORT = 5351


def natpmp_results(player):
    """The result codes of NAT-PMP's requests for the public address and for a UDP mapping;
    None for one that got no answer."""
    results = []
    with socket_in(player, socket.SOCK_DGRAM) as sock:
        sock.settimeout(2)
        for request in (bytes([0, 0]), struct.pack(">BBHHHI", 0, 1, 0, 40000, 40000, 3600)):
            sock.sendto(request, (ROUTER_INSIDE, NATPMP_PORT))
            try:
                answer = sock.recv(64)
            except OSError:
                answer = b""
            results.append(struct.unpack(">H", answer[2:4])[0] if len(answer) >= 4 else None)
    return results


def upnp_checks(world):
    player = world.homes["a"].player

    def upnpc(*args):
        done = subprocess.run(inside(player, "upnpc", *args), capture_output=True, text=True,
                              timeout=20)
        return done.stdout + done.stderr

    listed = upnpc("-s")
    description = re.search(r"desc: (http://%s:\d+/\S+)" % re.escape(ROUTER_INSIDE), listed)
    if not check("world, UPnP: the router running miniupnpd answers its home's search",
                 description is not None, listed.strip()[-300:]):
        return
    check("world, UPnP: ... and tells it has no usable connection (its outside address is "
          "reserved)", "Found valid IGD" not in listed, listed.strip()[-300:])
    added = upnpc("-u", description.group(1), "-a", PLAYER, "40000", "40000", "UDP")
    check("world, UPnP: the router refuses a port mapping",
          "failed with code" in added and "is redirected" not in added, added.strip()[-300:])
    results = natpmp_results(player)
    check("world, NAT-PMP: the router answers, but with neither a public address nor a mapping",
          None not in results and 0 not in results, "result codes %r" % results)


def world_is_sound():
    """The world checked with the servers' own clients; True when it holds."""
    before = len(failures)
    world = World("world", {"a": (ORDINARY, True), "b": (SYMMETRIC, False)})
    try:
        trouble = world.start_server()
        if not check("world: the meeting server answers through a home router", trouble is None,
                     trouble):
            return False
        world.start(world.internet, "echo", ["turnutils_peer", "-L", SERVER, "-p", str(ECHO_PORT)])
        all_at_once([("world, broker", lambda: broker_checks(world)),
                     ("world, STUN", lambda: stun_checks(world)),
                     ("world, relay", lambda: relay_checks(world)),
                     ("world, UPnP", lambda: upnp_checks(world))], 60)
    finally:
        world.close()
    return len(failures) == before


# ---- The game -------------------------------------------------------------------------------

class RoomSide:
    """One player's game, run in its home's namespace, in a working directory of its own with the
    game's data and its state folder; `role` ("host" or "join") names its recording."""

    def __init__(self, program, home, role, name, workdir, args, env=None):
        self.role = role
        self.name = name
        self.workdir = workdir
        self.state = os.path.join(workdir, "state")
        self.started = time.monotonic()
        self.run = Game(IP, workdir, None, {"XDG_STATE_HOME": self.state, **(env or {})},
                        args=["netns", "exec", home.player, program, *args])

    @property
    def recording(self):
        return os.path.join(self.state, "brimwick", "network-%s.bwr" % self.role)

    def log(self):
        return untimed(read_log(self.workdir))

    def round_trip(self):
        found = [DELAY_LINE.match(line) for line in self.log()]
        found = [m for m in found if m]
        return int(found[-1].group(2)) if found else None

    def wait(self, timeout):
        return self.run.wait(timeout)

    def stop(self):
        self.run.stop()

    def line(self, pattern, timeout):
        """The first match of `pattern` in the side's standard output and the seconds from the
        side's start to when it was seen; (None, None) if the side ended or the time ran out
        first."""
        return seen_on_each([self], pattern, timeout)[self.name]


def seen_on_each(sides, pattern, timeout):
    """{side's name: (first match of `pattern` in its standard output, seconds from its start to
    when it was seen)}, watching all the sides at once, (None, None) for one that ended or ran
    out of time first."""
    seen = {}
    deadline = time.monotonic() + timeout
    while True:
        for player in sides:
            if player.name in seen:
                continue
            running = player.run.running()
            found = pattern.search(player.run.stdout())
            if found:
                seen[player.name] = (found, time.monotonic() - player.started)
            elif not running or time.monotonic() > deadline:
                seen[player.name] = (None, None)
        if len(seen) == len(sides):
            return seen
        time.sleep(0.05)


def side(program, world, letter, role, name, args, workdir=None, root=None, env=None):
    """A side in home `letter`, playing without a window, in `workdir` or a new one."""
    return RoomSide(program, world.homes[letter], role, name, workdir or make_workdir(root),
                    ["--no-window", *args], env)


def ends_in_error(name, player, since, says):
    """Checks that the side exits with status 2 within 10 s of `since` (time.monotonic()), its
    standard error saying what failed."""
    status = player.wait(max(0.1, since + ERROR_WITHIN - time.monotonic()))
    said = player.run.stderr().strip()
    check("%s: the %s exits with status %d within %.0f s" % (name, player.name, ERROR_STATUS,
                                                             ERROR_WITHIN),
          status == ERROR_STATUS, "%s; stderr %r" % (
              "still running" if status is None else "status %d" % status, said[-300:]))
    check("%s: the %s says what failed" % (name, player.name), bool(says.search(said)),
          "stderr %r" % said[-300:])


def hosted_room(name, host, timeout=20):
    """The code the host printed, or None (checked)."""
    room, _ = host.line(ROOM_LINE, timeout)
    check(name + ": the host prints its room's code", room is not None,
          "stdout %r, stderr %r" % (host.run.stdout()[-200:], host.run.stderr()[-300:]))
    return room.group(1) if room else None


def played_by_code(program, root, world, name, wanted, via=SERVER, third=False, refusal=False):
    """The host (home a) opens a room through `via`, the joiner (home b) joins with its code;
    both must say `connected: WANTED` and play FRAMES frames in sync to the end. With `third`, a
    third player (home c) with the code is turned away meanwhile; with `refusal`, the host's
    log must name its router's refusal of a port mapping. The case's figures, or None."""
    host_dir, join_dir = make_workdir(root), make_workdir(root)
    host_keys, join_keys = split_winning_game(program, root, host_dir, FRAMES)
    host = side(program, world, "a", "host", "host", ["--host", "--via", via, "--local-input",
                                                      host_keys], host_dir)
    sides = [host]
    try:
        code = hosted_room(name, host)
        if code is None:
            return None
        joiner = side(program, world, "b", "join", "joiner",
                      ["--join", code, "--via", via, "--local-input", join_keys], join_dir)
        sides.append(joiner)
        connect = {name: (found.group(1) if found else None, seconds)
                   for name, (found, seconds) in seen_on_each(sides, CONNECTED_LINE, 30).items()}
        check(name + ": both sides say \"connected: %s\"" % wanted,
              all(way == wanted for way, _ in connect.values()),
              "%r; stderr %r" % ({n: way for n, (way, _) in connect.items()},
                                 [p.run.stderr()[-200:] for p in sides]))
        if not all(way for way, _ in connect.values()):
            return None
        counted = world.relay_counts()
        connected_at = time.monotonic()
        if third:
            third_player_is_turned_away(program, root, world, name, code, via, sides)
        both_end(name, sides, FRAMES * FRAME_SECONDS + 45)
        played = time.monotonic() - connected_at
        relayed = {key: value - counted.get(key, 0) for key, value in world.relay_counts().items()}
    finally:
        for player in sides:
            player.stop()
    no_difference_logged(name, sides)
    recordings_agree(name, program, sides, MIN_FRAMES)
    check(name + ": at least %.0f s of play" % PLAYED_AT_LEAST, played >= PLAYED_AT_LEAST,
          "%.1f s" % played)
    through_relay = relayed.get("to-relay", 0) + relayed.get("from-relay", 0)
    if wanted == "relayed":
        check(name + ": the game went through the relay's ports (over %d bytes)" % RELAYED_AT_LEAST,
              through_relay > RELAYED_AT_LEAST, "%d bytes" % through_relay)
    else:
        check(name + ": nothing went through the relay's ports (at most %d bytes)" % DIRECT_AT_MOST,
              through_relay <= DIRECT_AT_MOST, "%d bytes" % through_relay)
    if refusal:
        check(name + ": the host's log names the router's refusal of a port mapping",
              any(REFUSAL.search(line) for line in host.log()),
              "%r" % [line for line in host.log() if "Network:" in line][:12])
    round_trips = [player.round_trip() for player in sides]
    return {"name": name, "way": wanted, "host connects": connect["host"][1],
            "joiner connects": connect["joiner"][1],
            "round trip": (sum(round_trips) / 2.0 if None not in round_trips else None),
            "joiner's side": through_relay / played,
            "host's side": (relayed.get("to-turn", 0) + relayed.get("from-turn", 0)) / played}


def third_player_is_turned_away(program, root, world, name, code, via, sides):
    third = side(program, world, "c", "join", "third player", ["--join", code, "--via", via],
                 root=root)
    try:
        ends_in_error(name + ", a third player with the code", third, third.started, SAYS_FULL)
    finally:
        third.stop()
    check(name + ": the game goes on after the third player",
          all(player.run.running() for player in sides))


def mistyped(code):
    """The code with two neighbouring characters swapped, as a player might type it."""
    chars = list(code)
    for i in range(len(chars) - 1):
        if chars[i].isalnum() and chars[i + 1].isalnum() and chars[i] != chars[i + 1]:
            chars[i], chars[i + 1] = chars[i + 1], chars[i]
            return "".join(chars)
    return None


def wrong_code(program, root, world):
    name = "a wrong code"
    host = side(program, world, "a", "host", "host", ["--host", "--via", SERVER], root=root)
    try:
        code = hosted_room(name, host)
        if code is None:
            return
        joiner = side(program, world, "b", "join", "joiner",
                      ["--join", mistyped(code), "--via", SERVER], root=root)
        try:
            ends_in_error(name, joiner, joiner.started, SAYS_CODE)
        finally:
            joiner.stop()
        check(name + ": the host still waits for its player", host.run.running())
    finally:
        host.stop()


def broker_down(program, root, world):
    """The broker silent for home a (a machine that is off) and refusing home b (a broker that
    is not running)."""
    name = "the broker down"
    port = str(BROKER_PORT)
    world.iptables(world.internet, "-I", "INPUT", "-s", world.homes["a"].outside, "-p", "tcp",
                   "--dport", port, "-j", "DROP")
    world.iptables(world.internet, "-I", "INPUT", "-s", world.homes["b"].outside, "-p", "tcp",
                   "--dport", port, "-j", "REJECT", "--reject-with", "tcp-reset")
    host = side(program, world, "a", "host", "host", ["--host", "--via", SERVER], root=root)
    joiner = side(program, world, "b", "join", "joiner", ["--join", MADE_UP_CODE, "--via", SERVER],
                  root=root)
    try:
        ends_in_error(name + " (unanswered)", host, host.started, SAYS_BROKER)
        ends_in_error(name + " (refused)", joiner, joiner.started, SAYS_BROKER)
    finally:
        host.stop()
        joiner.stop()
    check(name + ": the host printed no room", not ROOM_LINE.search(host.run.stdout()),
          host.run.stdout()[-200:])


def relay_fails(program, root, world, silent):
    """The joiner's router is symmetric and the relay fails the host: silent (the STUN/TURN
    server's ports dropped: no public address either) or refusing the host's password. There
    is then no way between the two. A host may already refuse to open a room it can offer no
    relay for."""
    name = "the relay %s, the joiner behind a symmetric router" % ("down" if silent else
                                                                   "refusing the host")
    env = {}
    if silent:
        for protocol, port in (("udp", STUN_PORT), ("tcp", STUN_PORT), ("udp", SECOND_STUN_PORT),
                               ("udp", "%d:%d" % RELAY_PORTS)):
            world.iptables(world.internet, "-I", "INPUT", "-p", protocol, "--dport", str(port),
                           "-j", "DROP")
    else:
        env["BRIMWICK_RELAY_PASSWORD"] = "not-the-kit-password"
    host = side(program, world, "a", "host", "host", ["--host", "--via", SERVER], root=root,
                env=env)
    try:
        room, _ = host.line(ROOM_LINE, ERROR_WITHIN)
        if room is None:
            ends_in_error(name + " (before a room)", host, host.started, SAYS_RELAY)
            return
        joiner = side(program, world, "b", "join", "joiner", ["--join", room.group(1), "--via",
                                                                SERVER], root=root)
        try:
            for player in (joiner, host):
                ends_in_error(name, player, joiner.started, SAYS_RELAY)
        finally:
            joiner.stop()
    finally:
        host.stop()


ORDINARY_HOME, SYMMETRIC_HOME, REFUSING_HOME = (ORDINARY, False), (SYMMETRIC, False), (ORDINARY, True)
GAME_CASES = [
    # (world label, homes, case)
    ("direct", {"a": ORDINARY_HOME, "b": ORDINARY_HOME, "c": ORDINARY_HOME},
     lambda p, r, w: played_by_code(p, r, w, "both routers ordinary", "direct", third=True)),
    ("symjoin", {"a": ORDINARY_HOME, "b": SYMMETRIC_HOME},
     lambda p, r, w: played_by_code(p, r, w, "the joiner behind a symmetric router", "relayed",
                                    via="%s:%d:%d" % (SERVER_NAME, BROKER_PORT, STUN_PORT))),
    ("symhost", {"a": SYMMETRIC_HOME, "b": ORDINARY_HOME},
     lambda p, r, w: played_by_code(p, r, w, "the host behind a symmetric router", "relayed")),
    ("upnp", {"a": REFUSING_HOME, "b": ORDINARY_HOME},
     lambda p, r, w: played_by_code(p, r, w, "the host's router refuses a port mapping", "direct",
                                    refusal=True)),
    ("code", {"a": ORDINARY_HOME, "b": ORDINARY_HOME}, wrong_code),
    ("broker", {"a": ORDINARY_HOME, "b": ORDINARY_HOME}, broker_down),
    ("relay", {"a": ORDINARY_HOME, "b": SYMMETRIC_HOME},
     lambda p, r, w: relay_fails(p, r, w, silent=True)),
    ("account", {"a": ORDINARY_HOME, "b": SYMMETRIC_HOME},
     lambda p, r, w: relay_fails(p, r, w, silent=False)),
]


def game_case(program, root, label, homes, case):
    world = World(label, homes)
    try:
        trouble = world.start_server()
        if not check("world %s: the meeting server answers through a home router" % label,
                     trouble is None, trouble):
            return None
        return case(program, root, world)
    finally:
        world.close()


def takes_via(program, root):
    status, out, err = cli(program, ["--help"], make_workdir(root))
    return status == 0 and "--via" in out + err


# ---- Figures --------------------------------------------------------------------------------

def print_figures(games):
    print("figures:")
    for game in games:
        round_trip = game["round trip"]
        print("  %s (%s): the host connected %.1f s after its start, the joiner %.1f s after its; "
              "round trip %s; through the relay server %.0f bytes/s (joiner's side %.0f, host's "
              "side %.0f)"
              % (game["name"], game["way"], game["host connects"], game["joiner connects"],
                 "%.0f ms" % round_trip if round_trip is not None else "not logged",
                 game["joiner's side"] + game["host's side"], game["joiner's side"],
                 game["host's side"]))
    trips = {way: [g["round trip"] for g in games if g["way"] == way and g["round trip"] is not None]
             for way in ("direct", "relayed")}
    if trips["direct"] and trips["relayed"]:
        direct = sum(trips["direct"]) / len(trips["direct"])
        relayed = sum(trips["relayed"]) / len(trips["relayed"])
        print("  round trip added by the relay: %+.1f ms (%.1f relayed, %.1f direct)"
              % (relayed - direct, relayed, direct))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("program")
    parser.add_argument("root")
    parser.add_argument("--world-only", action="store_true", help="check the world alone")
    args = parser.parse_args()
    program, root = os.path.abspath(args.program), os.path.abspath(args.root)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    # The games and the kit run with the kit's own server and account.
    for name in ("BRIMWICK_SERVER", "BRIMWICK_RELAY_USER", "BRIMWICK_RELAY_PASSWORD"):
        os.environ.pop(name, None)
    started = time.monotonic()
    why_not = namespaces_work()
    if why_not is not None:
        check("rooms: this machine makes network namespaces (needs root and ip netns)", False,
              why_not)
        return 1
    print("rooms: run %s, namespaces bw%s-*" % (RUN_ID, RUN_ID), flush=True)
    sound = guarded("world", world_is_sound)
    games = []
    if not sound:
        print("rooms: the world is broken, so the game is not played in it")
    elif not args.world_only and check("rooms: the program takes --via", takes_via(program, root)):
        games = all_at_once(
            [(label, lambda label=label, homes=homes, case=case:
              game_case(program, root, label, homes, case)) for label, homes, case in GAME_CASES],
            FRAMES * FRAME_SECONDS + 150)
    print_figures([game for game in games if game])
    print("rooms: %d failed, %.0f s" % (len(failures), time.monotonic() - started))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
