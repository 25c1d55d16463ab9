"""A small world of Linux network namespaces for the online-play tests: an "internet" holding
the meeting server (server/run.sh), and homes, each a router that masquerades its home onto
the internet with one player behind it. Every namespace and file belongs to one run (its
names carry the run's id) and is removed at the end, also when a check fails or the run is
interrupted. Nothing in it has a route to the machine's own network: its traffic stays in its
namespaces.

Addresses: the internet is 198.18.0.0/24 (a range reserved for tests, never public), the
server 198.18.0.1, known to the players as meet.test too; home routers are 198.18.0.2 and up
on the outside; every home is 192.168.1.0/24, its router 192.168.1.1, its player
192.168.1.2. Needs root, ip (iproute2), iptables and, for a router that answers UPnP, miniupnpd.
Standard library only."""

import atexit
import ctypes
import os
import random
import re
import shutil
import socket
import struct
import subprocess
import tempfile
import threading
import time
import uuid

SERVER = "198.18.0.1"
SERVER_NAME = "meet.test"
ROUTER_INSIDE = "192.168.1.1"
PLAYER = "192.168.1.2"
BROKER_PORT = 1883
STUN_PORT = 3478
# Test-only: a second STUN port on the server, to see whether a router keeps a player's port
# from one destination to the next, and an echo peer the relay may send to.
SECOND_STUN_PORT = 3479
ECHO_PORT = 3480
RELAY_PORTS = (49152, 49999)

# How a router maps its home's datagrams onto its outside address.
ORDINARY = "ordinary"  # one outside port per inside address and port (plain MASQUERADE)
SYMMETRIC = "symmetric"  # a new outside port for every destination (--random-fully)

RUN_ID = "%06x" % random.SystemRandom().getrandbits(24)
HERE = os.path.dirname(os.path.abspath(__file__))
KIT = os.path.normpath(os.path.join(HERE, "..", ".."))
# The kit's denial of the reserved range the test's internet is in.
RESERVED_DENIAL = "denied-peer-ip=198.18.0.0-198.19.255.255"
IP = shutil.which("ip") or "/usr/sbin/ip"

_worlds = []
_worlds_lock = threading.Lock()
# /etc/netns, where a namespace's own /etc/hosts goes, when this run made it.
ETC_NETNS = "/etc/netns"
_made_etc_netns = []


def command(args, timeout=15, text_input=None):
    """Runs a command to its end; its standard output. Raises RuntimeError, with what it said,
    when it fails."""
    done = subprocess.run(args, input=text_input, capture_output=True, text=True, timeout=timeout)
    if done.returncode != 0:
        raise RuntimeError("%s failed (%d): %s" % (" ".join(args), done.returncode,
                                                  (done.stderr or done.stdout).strip()))
    return done.stdout


def inside(namespace, *args):
    """A command line that runs `args` in the namespace."""
    return [IP, "netns", "exec", namespace, *args]


def namespaces_work():
    """None when this process can make network namespaces and wire them together, else why not."""
    if os.geteuid() != 0:
        return "not root"
    probe = "bw%s-probe" % RUN_ID
    try:
        command([IP, "netns", "add", probe])
    except (OSError, RuntimeError) as error:
        return str(error)
    try:
        command([IP, "-n", probe, "link", "add", "name", "a", "type", "veth", "peer", "name", "b"])
        command(inside(probe, "iptables", "-t", "nat", "-L", "-n"))
    except (OSError, RuntimeError) as error:
        return str(error)
    finally:
        subprocess.run([IP, "netns", "del", probe], capture_output=True, timeout=15)
    return None


_libc = ctypes.CDLL(None, use_errno=True)
CLONE_NEWNET = 0x40000000


def socket_in(namespace, kind):
    """An IPv4 socket of `kind` (socket.SOCK_DGRAM or SOCK_STREAM) in the namespace, made by a
    thread that enters it; the socket stays there whichever thread uses it."""
    made = {}

    def make():
        try:
            with open("/run/netns/" + namespace) as handle:
                if _libc.setns(handle.fileno(), CLONE_NEWNET) != 0:
                    error = ctypes.get_errno()
                    raise OSError(error, "cannot enter %s: %s" % (namespace, os.strerror(error)))
            made["socket"] = socket.socket(socket.AF_INET, kind)
        except OSError as error:
            made["error"] = error

    thread = threading.Thread(target=make)
    thread.start()
    thread.join()
    if "error" in made:
        raise made["error"]
    return made["socket"]


# ---- STUN, as much as a binding request needs (RFC 5389) -------------------------------------

MAGIC = 0x2112A442
BINDING_REQUEST, BINDING_SUCCESS = 0x0001, 0x0101
XOR_MAPPED_ADDRESS = 0x0020


def stun_binding(sock, server, timeout=2.0):
    """The public address ("a.b.c.d", port) that the server saw `sock`'s binding request come
    from, or None when no answer came in time."""
    transaction = os.urandom(12)
    sock.sendto(struct.pack(">HHI", BINDING_REQUEST, 0, MAGIC) + transaction, server)
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        sock.settimeout(max(0.01, deadline - time.monotonic()))
        try:
            data = sock.recv(2048)
        except OSError:
            return None
        if len(data) < 20:
            continue
        kind, length, magic = struct.unpack(">HHI", data[:8])
        if kind != BINDING_SUCCESS or magic != MAGIC or data[8:20] != transaction:
            continue
        at, end = 20, min(len(data), 20 + length)
        while at + 4 <= end:
            attribute, size = struct.unpack(">HH", data[at:at + 4])
            value = data[at + 4:at + 4 + size]
            if attribute == XOR_MAPPED_ADDRESS and size >= 8 and value[1] == 1:
                port = struct.unpack(">H", value[2:4])[0] ^ (MAGIC >> 16)
                address = struct.unpack(">I", value[4:8])[0] ^ MAGIC
                return socket.inet_ntoa(struct.pack(">I", address)), port
            at += 4 + ((size + 3) & ~3)
        return None
    return None


# ---- The world ------------------------------------------------------------------------------

class Home:
    """A router and the player behind it. `upnp`: the router also runs miniupnpd, which answers
    UPnP and NAT-PMP but, its outside address being in a reserved range, maps nothing."""

    def __init__(self, world, letter, index, mapping, upnp):
        self.letter = letter
        self.mapping = mapping
        self.upnp = upnp
        self.router = "%s-%s-router" % (world.prefix, letter)
        self.player = "%s-%s" % (world.prefix, letter)
        self.outside = "198.18.0.%d" % (2 + index)


class World:
    """An internet with the meeting server and homes {letter: (mapping, upnp)}, built at once;
    `label` names its namespaces. Torn down by close(), or at exit."""

    def __init__(self, label, homes):
        self.prefix = "bw%s-%s" % (RUN_ID, label)
        self.internet = self.prefix + "-net"
        self.folder = tempfile.mkdtemp(prefix="world-%s-" % label)
        self.homes = {letter: Home(self, letter, i, mapping, upnp)
                      for i, (letter, (mapping, upnp)) in enumerate(sorted(homes.items()))}
        self.namespaces = []
        self.processes = []
        self.server = None
        with _worlds_lock:
            _worlds.append(self)
        try:
            self._build()
        except BaseException:
            self.close()
            raise

    def _add_namespace(self, name):
        command([IP, "netns", "add", name])
        self.namespaces.append(name)
        command([IP, "-n", name, "link", "set", "lo", "up"])

    def _build(self):
        self._add_namespace(self.internet)
        net = [IP, "-n", self.internet]
        command(net + ["link", "add", "br0", "type", "bridge"])
        command(net + ["addr", "add", SERVER + "/24", "dev", "br0"])
        command(net + ["link", "set", "br0", "up"])
        # What crosses the relay, counted from the server's side: the relay ports carry the
        # joiner's side of a relayed game, the TURN port the host's side.
        self.restore(self.internet, [
            "*filter",
            "-A INPUT -p udp --dport %d:%d -m comment --comment to-relay" % RELAY_PORTS,
            "-A OUTPUT -p udp --sport %d:%d -m comment --comment from-relay" % RELAY_PORTS,
            "-A INPUT -p udp --dport %d -m comment --comment to-turn" % STUN_PORT,
            "-A OUTPUT -p udp --sport %d -m comment --comment from-turn" % STUN_PORT,
            "COMMIT"])
        for home in self.homes.values():
            self._build_home(home)

    def _build_home(self, home):
        self._add_namespace(home.router)
        self._add_namespace(home.player)
        # Both ends of each link are made in their namespaces, never in the machine's own.
        port = "home-" + home.letter
        command([IP, "link", "add", "name", "wan", "netns", home.router, "type", "veth", "peer",
                 "name", port, "netns", self.internet])
        command([IP, "-n", self.internet, "link", "set", "dev", port, "master", "br0", "up"])
        command([IP, "link", "add", "name", "lan", "netns", home.router, "type", "veth", "peer",
                 "name", "eth0", "netns", home.player])
        router = [IP, "-n", home.router]
        command(router + ["addr", "add", home.outside + "/24", "dev", "wan"])
        command(router + ["addr", "add", ROUTER_INSIDE + "/24", "dev", "lan"])
        command(router + ["link", "set", "wan", "up"])
        command(router + ["link", "set", "lan", "up"])
        player = [IP, "-n", home.player]
        command(player + ["addr", "add", PLAYER + "/24", "dev", "eth0"])
        command(player + ["link", "set", "eth0", "up"])
        command(player + ["route", "add", "default", "via", ROUTER_INSIDE])
        command(inside(home.router, "sysctl", "-qw", "net.ipv4.ip_forward=1"))
        # A home router: its home goes out under its outside address; from outside only
        # answers come in.
        self.restore(home.router, [
            "*nat",
            "-A POSTROUTING -o wan -j MASQUERADE" + (" --random-fully" if home.mapping == SYMMETRIC
                                                     else ""),
            "COMMIT",
            "*filter",
            ":FORWARD DROP [0:0]",
            "-A FORWARD -i lan -o wan -j ACCEPT",
            "-A FORWARD -i wan -o lan -m conntrack --ctstate ESTABLISHED,RELATED -j ACCEPT",
            "COMMIT"])
        # The server's name, as the player's resolver sees it (ip netns exec puts this file
        # in place of /etc/hosts).
        with _worlds_lock:
            if not os.path.isdir(ETC_NETNS):
                os.mkdir(ETC_NETNS)
                _made_etc_netns.append(ETC_NETNS)
        hosts = os.path.join(ETC_NETNS, home.player)
        os.makedirs(hosts, exist_ok=True)
        with open(os.path.join(hosts, "hosts"), "w") as f:
            f.write("127.0.0.1 localhost\n%s %s\n" % (SERVER, SERVER_NAME))
        if home.upnp:
            self._start_upnp(home)

    def _start_upnp(self, home):
        config = os.path.join(self.folder, "miniupnpd-%s.conf" % home.letter)
        with open(config, "w") as f:
            f.write("\n".join([
                "ext_ifname=wan", "listening_ip=lan", "http_port=0", "enable_upnp=yes",
                "enable_natpmp=yes", "secure_mode=yes", "system_uptime=yes",
                "uuid=%s" % uuid.uuid4(), "allow 1024-65535 192.168.1.0/24 1024-65535",
                "deny 0-65535 0.0.0.0/0 0-65535", ""]))
        self.start(home.router, "miniupnpd-%s" % home.letter,
                   ["miniupnpd", "-f", config, "-d", "-P",
                    os.path.join(self.folder, "miniupnpd-%s.pid" % home.letter)])

    @staticmethod
    def restore(namespace, lines):
        """Adds iptables rules, given as iptables-restore lines, to the namespace's tables."""
        command(inside(namespace, "iptables-restore", "--noflush"), text_input="\n".join(lines) + "\n")

    def iptables(self, namespace, *rule):
        command(inside(namespace, "iptables", *rule))

    def start(self, namespace, name, args, env=None):
        """Starts a program in the namespace, its output in the world's folder as NAME.out; the
        process, stopped when the world closes."""
        path = os.path.join(self.folder, name + ".out")
        with open(path, "wb") as out:
            proc = subprocess.Popen(inside(namespace, *args), stdout=out, stderr=subprocess.STDOUT,
                                    stdin=subprocess.DEVNULL, env=env)
        proc.output_path = path
        self.processes.append(proc)
        return proc

    def start_server(self):
        """The meeting server, started as an operator starts it, from a copy of the kit with the
        test's own changes: the test's public range is cut out of the reserved range the relay
        must not reach (so that it is the relay's internet, while everything else the kit denies
        stays denied), and the relay answers STUN on a second port. Waits until a player reaches
        both servers through its router. None, or what did not answer."""
        kit = os.path.join(self.folder, "kit")
        os.makedirs(os.path.join(kit, "server"))
        os.makedirs(os.path.join(kit, "tools"))
        for name in ("run.sh", "mosquitto.conf", "mosquitto.acl", "turnserver.conf"):
            shutil.copy2(os.path.join(KIT, "server", name), os.path.join(kit, "server", name))
        shutil.copy2(os.path.join(KIT, "tools", "install_deps.sh"), os.path.join(kit, "tools"))
        relay_config = os.path.join(kit, "server", "turnserver.conf")
        with open(relay_config) as f:
            lines = f.read().splitlines()
        if RESERVED_DENIAL not in lines:
            return "the kit's relay does not deny %s: %s" % (RESERVED_DENIAL, relay_config)
        lines[lines.index(RESERVED_DENIAL)] = "denied-peer-ip=198.18.1.0-198.19.255.255"
        lines.append("aux-server=%s:%d" % (SERVER, SECOND_STUN_PORT))
        with open(relay_config, "w") as f:
            f.write("\n".join(lines) + "\n")
        self.server = self.start(self.internet, "server",
                                 [os.path.join(kit, "server", "run.sh"), "--address", SERVER])
        home = next(iter(self.homes.values()))
        deadline = time.monotonic() + 15
        missing = "the broker and the relay"
        while time.monotonic() < deadline and self.server.poll() is None:
            missing = self._unanswered(home)
            if not missing:
                return None
            time.sleep(0.1)
        return "%s did not answer %s (%s)" % (missing, home.player, self.server_output()[-400:])

    def _unanswered(self, home):
        with socket_in(home.player, socket.SOCK_STREAM) as broker:
            broker.settimeout(0.5)
            if broker.connect_ex((SERVER, BROKER_PORT)) != 0:
                return "the broker"
        with socket_in(home.player, socket.SOCK_DGRAM) as stun:
            if stun_binding(stun, (SERVER, STUN_PORT), 0.5) is None:
                return "the relay"
        return None

    def server_output(self):
        with open(self.server.output_path, "rb") as f:
            return f.read().decode(errors="replace")

    def relay_counts(self):
        """Bytes counted so far on the server {"to-relay", "from-relay", "to-turn", "from-turn"}."""
        counts = {}
        for line in command(inside(self.internet, "iptables-save", "-c", "-t", "filter")).splitlines():
            found = re.match(r"^\[\d+:(\d+)\] .*--comment \"?([a-z-]+)\"?", line)
            if found:
                counts[found.group(2)] = int(found.group(1))
        return counts

    def close(self):
        """Stops what runs in the world and removes its namespaces, links and files."""
        for proc in reversed(self.processes):
            if proc.poll() is None:
                proc.terminate()
        for proc in self.processes:
            try:
                proc.wait(timeout=8)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait(timeout=5)
        self.processes = []
        for name in reversed(self.namespaces):
            # Whatever still runs in a namespace of this world was started in it by this run.
            listed = subprocess.run([IP, "netns", "pids", name], capture_output=True, text=True,
                                    timeout=15)
            for pid in listed.stdout.split():
                try:
                    os.kill(int(pid), 9)
                except (OSError, ValueError):
                    pass
            subprocess.run([IP, "netns", "del", name], capture_output=True, timeout=15)
            shutil.rmtree(os.path.join(ETC_NETNS, name), ignore_errors=True)
        self.namespaces = []
        shutil.rmtree(self.folder, ignore_errors=True)
        with _worlds_lock:
            if self in _worlds:
                _worlds.remove(self)


@atexit.register
def _close_all():
    with _worlds_lock:
        worlds = list(_worlds)
    for world in worlds:
        world.close()
    for folder in _made_etc_netns:
        try:
            os.rmdir(folder)
        except OSError:
            pass  # another run's namespaces still have files there
