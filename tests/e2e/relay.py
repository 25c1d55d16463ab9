#!/usr/bin/env python3
"""A UDP relay that plays a poor network between a joiner and a host on this machine.

The joiner connects to the relay's port; the relay forwards each datagram to the host and
the host's answers back, after a delay of half the round trip each way, give or take half
the jitter (so a round trip stays within RTT +- jitter), and drops a share of them at random
(seeded, so a run can be told again). A datagram delayed less than the one before it
overtakes it, as on a real network. It counts datagrams and bytes each way, each datagram
with the 28 bytes of its IPv4 and UDP headers.

As a module: Relay(("127.0.0.1", host_port), rtt_ms=100, jitter_ms=10, loss_percent=2)
used as a context manager; its .port is where the joiner connects. Alone:
    relay.py HOST_PORT [--port N] [--rtt MS] [--jitter MS] [--loss PERCENT] [--seed N]
             [--seconds N]
which relays to 127.0.0.1:HOST_PORT (or ADDRESS:PORT, on this machine) until interrupted or
for N seconds, then prints the counts. Standard library only."""

import argparse
import heapq
import ipaddress
import random
import select
import signal
import socket
import sys
import threading
import time

# What IPv4 and UDP add to every datagram on the wire.
HEADER_BYTES = 28
TO_HOST = "joiner to host"
TO_JOINER = "host to joiner"
# Every address the relay answers for or sends to is on this machine.
LOOPBACK = "127.0.0.1"


class Direction:
    """What crossed the relay one way: datagrams and bytes offered, and how many it dropped."""

    def __init__(self):
        self.datagrams = 0
        self.bytes = 0
        self.lost = 0
        self.first = None
        self.last = None

    def count(self, size, now, lost):
        self.datagrams += 1
        self.bytes += size + HEADER_BYTES
        self.lost += 1 if lost else 0
        self.first = now if self.first is None else self.first
        self.last = now

    def copy(self):
        copied = Direction()
        copied.__dict__.update(self.__dict__)
        return copied


class Relay:
    """Relays between every client of its port and the target, each client through a socket
    of its own towards the target, as a router would."""

    def __init__(self, target, rtt_ms=0.0, jitter_ms=0.0, loss_percent=0.0, seed=1, port=0):
        if rtt_ms < 0 or jitter_ms < 0 or jitter_ms > rtt_ms or not 0 <= loss_percent <= 100:
            raise ValueError("need 0 <= jitter <= rtt and a loss of 0 to 100 %")
        if not ipaddress.ip_address(target[0]).is_loopback:
            raise ValueError("the relay only relays to this machine, not to %s" % target[0])
        self.target = target
        self.one_way = rtt_ms / 2000.0
        self.spread = jitter_ms / 2000.0
        self.loss = loss_percent / 100.0
        self.random = random.Random(seed)
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.listener.bind((LOOPBACK, port))
        self.port = self.listener.getsockname()[1]
        self.upstream = {}  # client address -> socket towards the target
        self.client_of = {}  # that socket -> client address
        self.queue = []  # (due, sequence, socket, address, data)
        self.sequence = 0
        self.directions = {TO_HOST: Direction(), TO_JOINER: Direction()}
        self.lock = threading.Lock()
        self.stopping = False
        self.thread = threading.Thread(target=self._run, name="relay", daemon=True)

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        self.thread.start()

    def stop(self):
        self.stopping = True
        self.thread.join(timeout=5)
        for sock in [self.listener, *self.upstream.values()]:
            sock.close()

    def counts(self):
        """A copy of the counts so far, by direction."""
        with self.lock:
            return {name: direction.copy() for name, direction in self.directions.items()}

    def _schedule(self, direction, data, sock, address):
        """Counts a datagram, then drops it or queues it to be sent after its delay."""
        now = time.monotonic()
        lost = self.random.random() < self.loss
        delay = self.one_way + self.random.uniform(-self.spread, self.spread)
        with self.lock:
            self.directions[direction].count(len(data), now, lost)
        if not lost:
            self.sequence += 1
            heapq.heappush(self.queue, (now + delay, self.sequence, sock, address, data))

    def _run(self):
        while not self.stopping:
            timeout = 0.05
            if self.queue:
                timeout = min(timeout, max(0.0, self.queue[0][0] - time.monotonic()))
            readable, _, _ = select.select([self.listener, *self.upstream.values()], [], [], timeout)
            for sock in readable:
                if sock is self.listener:
                    self._from_client()
                else:
                    self._from_host(sock)
            now = time.monotonic()
            while self.queue and self.queue[0][0] <= now:
                _, _, sock, address, data = heapq.heappop(self.queue)
                try:
                    if address is None:
                        sock.send(data)
                    else:
                        sock.sendto(data, address)
                except OSError:
                    pass  # the other end is gone; a real network loses it too

    def _from_client(self):
        try:
            data, client = self.listener.recvfrom(65535)
        except OSError:
            return
        sock = self.upstream.get(client)
        if sock is None:
            sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            sock.bind((LOOPBACK, 0))
            sock.connect(self.target)
            self.upstream[client] = sock
            self.client_of[sock] = client
        self._schedule(TO_HOST, data, sock, None)

    def _from_host(self, sock):
        try:
            data = sock.recv(65535)
        except OSError:
            return  # a port-unreachable report of an earlier send: nothing to relay
        self._schedule(TO_JOINER, data, self.listener, self.client_of[sock])


def describe(counts):
    """The counts as lines for people."""
    lines = []
    for name, direction in counts.items():
        span = (direction.last - direction.first) if direction.first is not None else 0.0
        rate = direction.bytes / span if span > 0 else 0.0
        lines.append("%s: %d datagrams, %d bytes with headers, %d dropped, %.0f bytes/s over %.1f s"
                     % (name, direction.datagrams, direction.bytes, direction.lost, rate, span))
    return lines


def parse_target(text):
    """PORT or ADDRESS:PORT, where the address must be on this machine."""
    address, _, port = text.rpartition(":")
    address = address or LOOPBACK
    if not ipaddress.ip_address(address).is_loopback:
        raise SystemExit("relay.py: %s is not a loopback address" % address)
    return address, int(port)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("target", help="the host's PORT or ADDRESS:PORT (a loopback address)")
    parser.add_argument("--port", type=int, default=0, help="the port to listen on (any free one)")
    parser.add_argument("--rtt", type=float, default=0.0, help="round trip in ms")
    parser.add_argument("--jitter", type=float, default=0.0, help="+- ms on the round trip")
    parser.add_argument("--loss", type=float, default=0.0, help="datagrams dropped, in percent")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--seconds", type=float, default=0.0, help="stop after this long (0: never)")
    args = parser.parse_args()
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    with Relay(parse_target(args.target), args.rtt, args.jitter, args.loss, args.seed,
               args.port) as relay:
        print("relaying 127.0.0.1:%d to %s:%d" % (relay.port, *relay.target), flush=True)
        stop.wait(args.seconds if args.seconds > 0 else None)
        counts = relay.counts()
    for line in describe(counts):
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
