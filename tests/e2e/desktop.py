#!/usr/bin/env python3
"""The game on ordinary desktops: screens smaller than the full window, another program
holding the keyboard focus, a close request from the window manager, and a process that
is stopped and continued (as a laptop that sleeps).

Usage: desktop.py PROGRAM ROOT SWAP_TIMER [--screenshots DIR]
SWAP_TIMER is the preloadable library that logs the time of every buffer swap; with
--screenshots the first stage is saved there at each screen size."""

import os
import signal
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (Game, XServer, check, is_cyan, is_dark, is_yellow, run_scenarios,  # noqa: E402
                     make_workdir, read_log, read_sprite_frames, scenario_arguments, untimed)
from e2e import INSTRUCTION_CORNER, escape_ends_with_zero, picture_shown, poll  # noqa: E402

FULL_WIDTH, FULL_HEIGHT = 2048, 1536
SCREENS = ["2048x1536x24", "1920x1080x24", "1366x768x24", "1280x720x24"]
FRAME_RATE = 1000 / 33


def window_geometry(game):
    """The window's position and size on the screen, as xdotool reports them."""
    out = game.xdotool("getwindowgeometry", "--shell", game.window).stdout.decode()
    values = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))


class ScaledWindow:
    """Reads a screenshot cell by cell in a window that may be smaller than the full size."""

    def __init__(self, geometry):
        self.x, self.y, self.width, self.height = geometry
        self.scale = self.width / FULL_WIDTH

    def any_pixel(self, shot, test, columns, rows):
        """True if a pixel of the cells columns x rows passes `test`."""
        left = self.x + int(columns.start * 12.8 * self.scale)
        right = self.x + int(columns.stop * 12.8 * self.scale)
        top = self.y + int(rows.start * 32 * self.scale)
        bottom = self.y + int(rows.stop * 32 * self.scale)
        for y in range(top, min(bottom, shot.height)):
            for x in range(left, min(right, shot.width)):
                if test(shot.pixel(x, y)):
                    return True
        return False

    def stage_shows(self, shot):
        """Both pirates standing on the deck and the ground beneath them."""
        return (self.any_pixel(shot, is_cyan, range(16, 28), range(27, 40)) and
                self.any_pixel(shot, is_yellow, range(32, 44), range(27, 40)) and
                self.any_pixel(shot, is_dark, range(0, 160), range(44, 48)))


def fits_the_screen(program, root, screen, shots):
    """On each screen the window lies inside the screen at 4:3, and the first stage shows
    whole: the ground and both pirates."""
    width, height = (int(n) for n in screen.split("x")[:2])
    name = "screen %dx%d" % (width, height)
    with XServer(screen) as xserver:
        game = Game(program, make_workdir(root), xserver)
        try:
            if not check(name + ": the window opens", game.wait_window() is not None):
                return
            geometry = window_geometry(game)
            x, y, w, h = geometry
            check(name + ": the window lies inside the screen", x >= 0 and y >= 0 and
                  x + w <= width and y + h <= height, "%s" % (geometry,))
            check(name + ": the window is 4:3", w * 3 == h * 4, "%dx%d" % (w, h))
            fits = width >= FULL_WIDTH and height >= FULL_HEIGHT
            check(name + ": the window is the full size when it fits, else as large as fits",
                  (w, h) == (FULL_WIDTH, FULL_HEIGHT) if fits else (w > width - 4 or h > height - 3),
                  "%dx%d" % (w, h))
            window = ScaledWindow(geometry)
            game.key("q", "u")
            shot = poll(game, window.stage_shows, 40, pause=0.2)
            check(name + ": the first stage shows the ground and both pirates",
                  shot is not None and window.stage_shows(shot))
            if shots and shot is not None:
                shot.save_png(os.path.join(shots, "stage-%dx%d.png" % (width, height)),
                              scale="50%" if width > 1920 else "100%")
            escape_ends_with_zero(game, name)
        finally:
            game.stop()


def keys_elsewhere_are_not_the_games(program, root):
    """Keys pressed and held while another window has the focus, Escape among them, leave
    the game unmoved; a key still held when the game gets the focus back does not count."""
    name = "focus elsewhere"
    first = read_sprite_frames(os.path.join(root, "sprites", "Instruction1.txt"))[0]
    second = read_sprite_frames(os.path.join(root, "sprites", "Instruction2.txt"))[0]
    with XServer() as xserver:
        game = Game(program, make_workdir(root), xserver)
        try:
            if not check(name + ": the window opens", game.wait_window() is not None):
                return
            poll(game, lambda s: picture_shown(s, first, INSTRUCTION_CORNER), 20)
            other = xserver.open_other_window("Another program")
            game.xdotool("windowfocus", "--sync", other)
            game.keydown("q")
            game.key("u", "Escape", "q")
            time.sleep(1.5)
            shot = game.screenshot()
            check(name + ": the game runs on", game.running())
            check(name + ": the first instruction picture stays",
                  picture_shown(shot, first, INSTRUCTION_CORNER))

            game.xdotool("windowfocus", "--sync", game.window)
            time.sleep(1.0)
            check(name + ": back in the game, a key held since before does nothing",
                  game.running() and picture_shown(game.screenshot(), first, INSTRUCTION_CORNER))
            game.keyup("q")
            game.key("q")
            shot = poll(game, lambda s: picture_shown(s, second, INSTRUCTION_CORNER), 10)
            check(name + ": keys work again at once: Q turns the picture",
                  picture_shown(shot, second, INSTRUCTION_CORNER))
            escape_ends_with_zero(game, name)
        finally:
            game.stop()


def close_request_ends_the_game(program, root):
    name = "close request"
    workdir = make_workdir(root)
    with XServer() as xserver:
        game = Game(program, workdir, xserver)
        try:
            if not check(name + ": the window opens", game.wait_window() is not None):
                return
            time.sleep(0.5)
            xserver.ask_to_close(game.window)
            status = game.wait(10)
            check(name + ": the program exits with status 0", status == 0, "status %s" % status)
        finally:
            game.stop()
    text = untimed(read_log(workdir))
    check(name + ": the log says why",
          "InputManager: the window was asked to close; ending the game" in text)
    check(name + ": the managers shut down in order",
          text[-1:] == ["Resource manager shutting down!"], "%r" % text[-1:])


def a_stall_is_not_replayed(program, root, swap_timer):
    """A process stopped for five seconds goes on at its normal frame rate, counted at the
    buffer swap, instead of running the missed frames back to back. A small screen keeps
    frames cheap, so that a replay would show far more frames than the normal rate."""
    name = "stall"
    workdir = make_workdir(root)
    swaps = os.path.join(workdir, "swaps.txt")
    with XServer("800x600x24") as xserver:
        game = Game(program, workdir, xserver,
                    extra_env={"LD_PRELOAD": swap_timer, "BW_SWAP_LOG": swaps})
        try:
            if not check(name + ": the window opens", game.wait_window() is not None):
                return
            time.sleep(3)
            stopped = time.monotonic()
            os.kill(game.pid, signal.SIGSTOP)
            time.sleep(5)
            continued = time.monotonic()
            os.kill(game.pid, signal.SIGCONT)
            time.sleep(2.5)
            with open(swaps) as f:
                times = [int(line) / 1e6 for line in f if line.strip()]
            before = len([t for t in times if stopped - 2 <= t < stopped])
            after = len([t for t in times if continued <= t < continued + 2])
            print("stall: %d frames shown in the 2 s before SIGSTOP, %d in the 2 s after SIGCONT "
                  "(%.0f at 33 ms a frame)" % (before, after, 2 * FRAME_RATE), flush=True)
            check(name + ": after the stall frames come at the normal rate, not a replay",
                  0 < after <= max(before, 2 * FRAME_RATE) * 1.15,
                  "%d frames before, %d after" % (before, after))
            escape_ends_with_zero(game, name)
        finally:
            game.stop()
    text = untimed(read_log(workdir))
    check(name + ": the log notes the stall",
          any(line.startswith("GameManager: stalled for") for line in text))


def main():
    args = scenario_arguments(__doc__, lambda parser: parser.add_argument(
        "--screenshots", help="folder for the first stage at each screen size"))
    program, root, swap_timer = args.program, args.root, args.swap_timer

    scenarios = [lambda s=screen: fits_the_screen(program, root, s, args.screenshots)
                 for screen in SCREENS]
    scenarios += [
        lambda: keys_elsewhere_are_not_the_games(program, root),
        lambda: close_request_ends_the_game(program, root),
        lambda: a_stall_is_not_replayed(program, root, swap_timer),
    ]
    return run_scenarios("desktop", scenarios)


if __name__ == "__main__":
    sys.exit(main())
