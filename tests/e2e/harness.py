"""Drives the real game program from outside: a private X server, key presses through
xdotool, screenshots read straight from the X server, and a throw-away working directory
holding only the game's data. Standard library only (ctypes reaches the system's X
library, which the game itself needs)."""

import argparse
import atexit
import ctypes
import ctypes.util
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SCREEN_SIZE = "2048x1536x24"
CELL_WIDTH = 12.8
CELL_HEIGHT = 32
COLUMNS = 160
ROWS = 48

# Every check counts its failures here; the runner's exit status comes from it.
failures = []


def check(name, ok, detail=""):
    """Prints one line per check and remembers failures."""
    line = ("PASS " if ok else "FAIL ") + name
    if detail and not ok:
        line += ": " + detail
    print(line, flush=True)
    if not ok:
        failures.append(name)
    return ok


def run_scenarios(label, scenarios):
    """Runs each scenario, prints the count of failed checks; the exit status to return."""
    started = time.monotonic()
    for scenario in scenarios:
        try:
            scenario()
        except Exception as error:  # one broken scenario must not hide the others' results
            check("scenario ran to its end", False, "%s: %s" % (type(error).__name__, error))
    print("%s: %d failed, %.0f s" % (label, len(failures), time.monotonic() - started))
    return 1 if failures else 0


def run(args, timeout, env=None, **kwargs):
    """Runs a helper command to completion; a hung helper is killed, never waited on forever."""
    return subprocess.run(args, timeout=timeout, env=env, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, **kwargs)


class XServer:
    """A virtual screen of the window's size. The server picks a free display number
    itself, so parallel runs on one machine cannot race for the same one. It resets when
    its last client leaves, as X servers do by default; the game must cope with that."""

    def __init__(self, screen_size=SCREEN_SIZE):
        self.screen_size = screen_size
        self.proc = None
        self.display = None
        self.connection = None

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen_size, "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 15
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            ready, _, _ = select.select([read_end], [], [], 0.5)
            if ready:
                chunk = os.read(read_end, 16)
                if not chunk:
                    break
                number += chunk
        os.close(read_end)
        if not number.strip().isdigit():
            self.__exit__(None, None, None)
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number.decode().strip()
        return self

    def __exit__(self, *exc):
        if self.connection:
            _xlib().XCloseDisplay(self.connection)
            self.connection = None
        stop_process(self.proc)

    def grab(self):
        """The whole screen as RGB bytes. One request to the server, so a frame is never
        caught half drawn; fast enough to catch a picture that shows for a second."""
        xlib = _xlib()
        self._connect()
        root = xlib.XDefaultRootWindow(self.connection)
        width, height = (int(n) for n in self.screen_size.split("x")[:2])
        image = xlib.XGetImage(self.connection, root, 0, 0, width, height, ALL_PLANES, Z_PIXMAP)
        if not image:
            raise RuntimeError("XGetImage failed")
        try:
            info = image.contents
            if info.bits_per_pixel != 32 or info.red_mask != 0xFF0000 or info.blue_mask != 0xFF:
                raise RuntimeError("unexpected screen pixel format")
            raw = ctypes.string_at(info.data, info.bytes_per_line * info.height)
        finally:
            xlib.XDestroyImage(image)
        # Each pixel is stored blue, green, red, unused.
        rgb = bytearray(width * height * 3)
        rgb[0::3] = raw[2::4]
        rgb[1::3] = raw[1::4]
        rgb[2::3] = raw[0::4]
        return Screenshot(width, height, bytes(rgb))

    def _connect(self):
        if not self.connection:
            self.connection = _xlib().XOpenDisplay(self.display.encode())
            if not self.connection:
                raise RuntimeError("cannot connect to " + self.display)
        return self.connection

    def open_other_window(self, title):
        """Maps a plain window of another program; returns its X id as text."""
        xlib = _xlib()
        connection = self._connect()
        root = xlib.XDefaultRootWindow(connection)
        window = xlib.XCreateSimpleWindow(connection, root, 100, 100, 300, 200, 0, 0, 0)
        xlib.XStoreName(connection, window, title.encode())
        xlib.XMapWindow(connection, window)
        xlib.XSync(connection, 0)
        return str(window)

    def ask_to_close(self, window):
        """Sends the close request a window manager sends: WM_PROTOCOLS, WM_DELETE_WINDOW."""
        xlib = _xlib()
        connection = self._connect()
        event = _XClientMessageEvent()
        event.type = CLIENT_MESSAGE
        event.window = int(window)
        event.message_type = xlib.XInternAtom(connection, b"WM_PROTOCOLS", 0)
        event.format = 32
        event.data[0] = xlib.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        xlib.XSendEvent(connection, int(window), 0, 0, ctypes.byref(event))
        xlib.XSync(connection, 0)

    def env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        return env


Z_PIXMAP = 2
CLIENT_MESSAGE = 33


class _XClientMessageEvent(ctypes.Structure):
    # Xlib's XClientMessageEvent, padded to the size of an XEvent.
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]
ALL_PLANES = 0xFFFFFFFFFFFFFFFF


class _XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, as far as they are read here.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong),
                ("blue_mask", ctypes.c_ulong)]


_xlib_handle = None


def _xlib():
    global _xlib_handle
    if _xlib_handle is None:
        xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        xlib.XOpenDisplay.restype = ctypes.c_void_p
        xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        xlib.XDefaultRootWindow.restype = ctypes.c_ulong
        xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        xlib.XGetImage.restype = ctypes.POINTER(_XImage)
        xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                   ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        xlib.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]
        xlib.XCreateSimpleWindow.restype = ctypes.c_ulong
        xlib.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                             ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                             ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
        xlib.XStoreName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p]
        xlib.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        xlib.XInternAtom.restype = ctypes.c_ulong
        xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                    ctypes.c_void_p]
        _xlib_handle = xlib
    return _xlib_handle


def stop_process(proc):
    """Ends a process this harness started: politely first, then for good."""
    if proc is None or proc.poll() is not None:
        return
    proc.terminate()
    try:
        proc.wait(timeout=5)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait(timeout=5)


_workdirs = []


@atexit.register
def _remove_workdirs():
    for workdir in _workdirs:
        shutil.rmtree(workdir, ignore_errors=True)


def make_workdir(root, without=(), copy_sprites=False, sounds=None):
    """A fresh working directory holding the game's data, minus the entries named in
    `without` ("sprites", "sounds", "bw-font.ttf"). `copy_sprites` copies sprites/ so a
    check may damage a file; `sounds` limits sounds/ to the listed files. Removed when
    the harness exits."""
    workdir = tempfile.mkdtemp(prefix="pirates-e2e-")
    _workdirs.append(workdir)
    for entry in ("sprites", "sounds", "bw-font.ttf"):
        if entry in without:
            continue
        source = os.path.join(root, entry)
        target = os.path.join(workdir, entry)
        if entry == "sprites" and copy_sprites:
            shutil.copytree(source, target)
        elif entry == "sounds" and sounds is not None:
            os.mkdir(target)
            for name in sounds:
                os.symlink(os.path.join(source, name), os.path.join(target, name))
        else:
            os.symlink(source, target)
    return workdir


def scenario_arguments(doc, add_options=None):
    """A scenario script's arguments PROGRAM ROOT SWAP_TIMER, made absolute, and any options
    that add_options(parser) adds. A TERM signal then ends the scenario as an exit does, so
    that its games and servers are cleaned up."""
    parser = argparse.ArgumentParser(description=doc.split("\n")[0])
    parser.add_argument("program")
    parser.add_argument("root")
    parser.add_argument("swap_timer")
    if add_options:
        add_options(parser)
    args = parser.parse_args()
    args.program, args.root, args.swap_timer = (
        os.path.abspath(path) for path in (args.program, args.root, args.swap_timer))
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    return args


class Game:
    """One run of the program, with command-line arguments `args`, in a working directory,
    with its output kept in files there, or in `output_dir` when the working directory must
    stay untouched."""

    def __init__(self, program, workdir, xserver=None, extra_env=None, output_dir=None, args=()):
        self.workdir = workdir
        self.xserver = xserver
        env = xserver.env() if xserver else {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        env["ALSOFT_DRIVERS"] = "null"
        env.update(extra_env or {})
        self.env = env
        self.stdout_path = os.path.join(output_dir or workdir, "stdout.txt")
        self.stderr_path = os.path.join(output_dir or workdir, "stderr.txt")
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.proc = subprocess.Popen([program, *args], cwd=workdir, env=env, stdout=out,
                                         stderr=err, stdin=subprocess.DEVNULL)
        self.window = None

    @property
    def pid(self):
        return self.proc.pid

    def xdotool(self, *args, timeout=10):
        return run(["xdotool", *args], timeout=timeout, env=self.env)

    def wait_window(self, timeout=30, title="Brimwick"):
        """Waits for the window with this title and gives it the keyboard focus. xdotool
        takes a pattern: the title's pattern characters are escaped."""
        try:
            found = self.xdotool("search", "--sync", "--name",
                                 "^%s$" % re.sub(r"([][.^$*+?(){}|\\])", r"\\\1", title),
                                 timeout=timeout)
        except subprocess.TimeoutExpired:
            return None
        ids = found.stdout.split()
        if not ids:
            return None
        self.window = ids[0].decode()
        self.xdotool("windowfocus", "--sync", self.window)
        return self.window

    def key(self, *names):
        self.xdotool("key", "--delay", "60", *names)

    def keydown(self, name):
        self.xdotool("keydown", name)

    def keyup(self, name):
        self.xdotool("keyup", name)

    def running(self):
        return self.proc.poll() is None

    def wait(self, timeout):
        """The exit status, or None if the program is still running after `timeout` seconds."""
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        stop_process(self.proc)

    def stdout(self):
        with open(self.stdout_path, "rb") as f:
            return f.read().decode(errors="replace")

    def stderr(self):
        with open(self.stderr_path, "rb") as f:
            return f.read().decode(errors="replace")

    def screenshot(self):
        return self.xserver.grab()

    def rss_kb(self):
        """Resident memory in kB, or None once the process is gone."""
        try:
            with open("/proc/%d/status" % self.proc.pid) as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        return int(line.split()[1])
        except OSError:
            pass
        return None


def read_log(workdir):
    path = os.path.join(workdir, "brimwick.log")
    if not os.path.isfile(path):
        return []
    with open(path, "rb") as f:
        return f.read().decode(errors="replace").splitlines()


TIME_STAMP = re.compile(r"^\d\d:\d\d:\d\d: ")


def untimed(lines):
    """Log lines without their time stamps."""
    return [TIME_STAMP.sub("", line, count=1) for line in lines]


def read_sprite_frames(path):
    """The frames of a well-formed sprite file, each a list of rows, for comparing with
    the screen."""
    with open(path) as f:
        lines = f.read().split("\n")
    count = int(lines[0].split()[1])
    height = int(lines[2].split()[1])
    frames = []
    for i in range(count):
        start = 4 + i * (height + 1)
        frames.append(lines[start:start + height])
    return frames


# Colour tests for one pixel. Glyphs are anti-aliased over the background, so each
# test asks only for the channels that tell the colour apart from a blend with it.
def is_white(p):
    return p[0] > 150 and p[1] > 150 and p[2] > 150


def is_cyan(p):
    return p[0] < 100 and p[1] > 150 and p[2] > 150


def is_yellow(p):
    return p[0] > 150 and p[1] > 150 and p[2] < 100


def is_magenta(p):
    return p[0] > 150 and p[1] < 100 and p[2] > 150


def is_dark(p):
    return p[0] < 60 and p[1] < 60 and p[2] < 60


def is_blue(p):
    return p == (0, 0, 255)


class Screenshot:
    """The whole virtual screen as RGB bytes, read in character cells."""

    def __init__(self, width, height, data):
        self.width = width
        self.height = height
        self.data = data

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def cell_origin(self, column, row):
        return int(column * CELL_WIDTH), row * CELL_HEIGHT

    def background(self, column, row):
        """A pixel of the cell's background rectangle, clear of its glyph."""
        x, y = self.cell_origin(column, row)
        return self.pixel(x + 7, y + 30)

    def cell_has(self, column, row, test):
        """True if any pixel of the cell's own background rectangle passes `test`. Only
        that part is looked at: a glyph wider than its cell spills into the top and left
        edges of its right-hand neighbour, where no later rectangle covers it."""
        x0, y0 = self.cell_origin(column, row)
        for y in range(y0 + 8, y0 + CELL_HEIGHT):
            row_start = (y * self.width + x0) * 3
            line = self.data[row_start + 6:row_start + 12 * 3]
            first = line[:3]
            if line == first * 10:
                # A run of one colour, as most of a blank cell is: one pixel tells.
                if test(tuple(first)):
                    return True
                continue
            for i in range(0, len(line), 3):
                if test((line[i], line[i + 1], line[i + 2])):
                    return True
        return False

    def cells_with(self, test, columns, rows):
        return [(c, r) for r in rows for c in columns if self.cell_has(c, r, test)]

    def find_cell(self, test, columns, rows):
        """The first cell, row by row, with a pixel passing `test`, or None."""
        for r in rows:
            for c in columns:
                if self.cell_has(c, r, test):
                    return c, r
        return None

    def picture_mismatches(self, rows, column, row, test):
        """Cells of a sprite frame drawn at (column, row) whose look disagrees with the
        frame's text: a character must show pixels passing `test`, a blank must not."""
        wrong = []
        for y, text in enumerate(rows):
            for x, ch in enumerate(text):
                if self.cell_has(column + x, row + y, test) != (ch != " "):
                    wrong.append((column + x, row + y))
        return wrong

    def shows_frame_of(self, frames, column, row, test):
        return any(not self.picture_mismatches(f, column, row, test) for f in frames)

    def is_plain(self, rgb):
        """True if every pixel of the screen has the colour `rgb`."""
        return self.data == bytes(rgb) * (self.width * self.height)

    def save_png(self, path, scale="50%"):
        """Writes a shrunk copy for people to look at."""
        ppm = b"P6 %d %d 255\n" % (self.width, self.height) + self.data
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        run(["convert", "ppm:-", "-resize", scale, "-strip", "-colors", "64", "png:" + path],
            timeout=60, input=ppm)
