#!/usr/bin/env python3
"""The player's settings end to end: a settings file that moves a key, the keys screen set
with real key presses, the pause, full screen, a corrupt file and no file at all.

Usage: settings.py PROGRAM ROOT SWAP_TIMER"""

import os
import subprocess
import sys
import tempfile
import time
import tomllib

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (Game, XServer, check, is_cyan, is_yellow, make_workdir,  # noqa: E402
                     read_log, run, run_scenarios, scenario_arguments)

args = scenario_arguments(__doc__)
REPLAY_TEXT = os.path.join(os.path.dirname(args.program), "replay_text")
D, NUM6 = 34, 62


def config_folder(text=None):
    """A fresh XDG config folder, holding brimwick/settings.toml with `text` unless None."""
    folder = tempfile.mkdtemp(prefix="pirates-config-")
    if text is not None:
        os.mkdir(os.path.join(folder, "brimwick"))
        with open(os.path.join(folder, "brimwick", "settings.toml"), "w") as f:
            f.write(text)
    return folder


def settings_file(folder):
    return os.path.join(folder, "brimwick", "settings.toml")


def start(xserver, config, args_=()):
    workdir = make_workdir(args.root)
    game = Game(args.program, workdir, xserver, extra_env={"XDG_CONFIG_HOME": config},
                args=args_)
    return game, workdir


def pressed_keys(recording):
    """The keys each frame of a recording presses, as the game was given them."""
    out = run([REPLAY_TEXT, "print", recording], timeout=30).stdout.decode()
    frames = []
    for line in out.splitlines():
        if line.startswith("#"):
            continue
        events = line.split("|")[0].split()
        frames.append([int(e.split(":")[1]) for e in events if e.startswith("0:")])
    return frames


def first_stage(game):
    """From the first instruction picture to the first stage with both pirates on deck."""
    game.key("q", "u")
    time.sleep(3)


def cyan_pirate_column(game):
    """The leftmost column of cyan in the pirates' rows, or None."""
    shot = game.screenshot()
    found = shot.find_cell(is_cyan, range(0, 80), range(28, 40))
    return found[0] if found else None


def a_moved_key_walks_the_pirate_and_the_old_one_no_longer():
    config = config_folder('[first_pirate]\nright = "Num6"\n')
    before = open(settings_file(config)).read()
    with XServer() as xserver:
        recording = os.path.join(tempfile.mkdtemp(), "moved.bwr")
        game, workdir = start(xserver, config, ["--record", recording])
        game.wait_window()
        first_stage(game)
        start_column = cyan_pirate_column(game)
        game.keydown("6")
        time.sleep(1)
        game.keyup("6")
        after_six = cyan_pirate_column(game)
        game.keydown("d")
        time.sleep(1)
        game.keyup("d")
        time.sleep(0.3)
        after_d = cyan_pirate_column(game)
        game.key("Escape")
        check("moved key: the game ends with status 0", game.wait(10) == 0)
    check("moved key: 6 walks the first pirate right",
          None not in (start_column, after_six) and after_six > start_column,
          "%s -> %s" % (start_column, after_six))
    check("moved key: D no longer walks him", after_d == after_six, "%s -> %s" % (after_six, after_d))
    frames = pressed_keys(recording)
    check("moved key: the recording holds D for 6 and no press for D",
          sum(D in f for f in frames) == 1 and sum(NUM6 in f for f in frames) == 1,
          str([f for f in frames if f][-4:]))
    check("moved key: the file is as it was", open(settings_file(config)).read() == before)


def the_keys_screen_sets_a_key_and_the_file_holds_it():
    config = config_folder()
    with XServer() as xserver:
        game, workdir = start(xserver, config)
        game.wait_window()
        time.sleep(1)
        game.key("k")
        time.sleep(0.3)
        shot = game.screenshot()
        check("keys screen: K opens it",
              shot.find_cell(is_yellow, range(90, 140), range(9, 12)) is not None)
        game.key("Down", "Down", "Return", "w")
        time.sleep(0.3)
        refused = not os.path.exists(settings_file(config))
        game.key("Return", "Escape", "Return", "6")
        time.sleep(0.3)
        game.key("Right", "Up", "Up", "Return", "Up")
        time.sleep(0.3)
        game.key("Escape")
        time.sleep(0.3)
        check("keys screen: Escape goes back and the game still runs", game.running())
        game.key("Escape")
        check("keys screen: the game ends with status 0", game.wait(10) == 0)
    check("keys screen: a taken key is refused and nothing is saved", refused)
    try:
        with open(settings_file(config), "rb") as f:
            saved = tomllib.load(f)
    except (OSError, tomllib.TOMLDecodeError) as error:
        saved = {"error": str(error)}
    check("keys screen: the file holds the new keys",
          saved.get("first_pirate", {}).get("right") == "Num6"
          and saved.get("second_pirate", {}).get("jump") == "Up", str(saved))


def pause_freezes_the_picture_and_a_recording_with_it_verifies():
    config = config_folder()
    recording = os.path.join(tempfile.mkdtemp(), "paused.bwr")
    with XServer() as xserver:
        game, workdir = start(xserver, config, ["--record", recording])
        game.wait_window()
        first_stage(game)
        game.key("Pause")
        time.sleep(0.3)
        first = game.screenshot()
        time.sleep(1)
        second = game.screenshot()
        check("pause: two screenshots a second apart are the same", first.data == second.data)
        check("pause: the screen says paused",
              first.find_cell(lambda p: p == (255, 255, 255), range(70, 90), range(22, 24)) is not None)
        game.key("F1")
        time.sleep(1)
        third = game.screenshot()
        check("pause: a second press goes on", third.data != second.data)
        game.key("F1")
        time.sleep(0.5)
        game.key("Escape")
        check("pause: Escape quits while paused", game.wait(10) == 0)
    verified = run([args.program, "--replay", recording, "--verify"], timeout=120,
                   cwd=make_workdir(args.root), env={**os.environ, "XDG_CONFIG_HOME": config})
    check("pause: the recording verifies", verified.returncode == 0, verified.stderr.decode())
    checked = run([args.program, "--replay", recording, "--verify", "--check-rollback", "4"],
                  timeout=300, cwd=make_workdir(args.root),
                  env={**os.environ, "XDG_CONFIG_HOME": config})
    check("pause: the rollback check passes over it", checked.returncode == 0,
          checked.stderr.decode())


def window_size(game):
    ids = game.xdotool("search", "--name", "^Brimwick$").stdout.split()
    if not ids:
        return None
    out = game.xdotool("getwindowgeometry", "--shell", ids[0].decode()).stdout.decode()
    values = dict(line.split("=") for line in out.split())
    return int(values["WIDTH"]), int(values["HEIGHT"])


def full_screen_switches_and_is_remembered():
    config = config_folder()
    with XServer("1920x1080x24") as xserver:
        game, workdir = start(xserver, config)
        game.wait_window()
        time.sleep(0.5)
        windowed = window_size(game)
        game.key("F11")
        time.sleep(1)
        full = window_size(game)
        shot = game.screenshot()
        with open(settings_file(config), "rb") as f:
            remembered = tomllib.load(f)["screen"]["fullscreen"]
        game.wait_window()
        game.key("alt+Return")
        time.sleep(1)
        back = window_size(game)
        game.wait_window()
        game.key("Escape")
        check("full screen: the game ends with status 0", game.wait(10) == 0)
    check("full screen: F11 makes the window as large as the screen",
          windowed == (1440, 1080) and full == (1920, 1080), "%s -> %s" % (windowed, full))
    check("full screen: black bars beside the 4:3 picture",
          shot.pixel(100, 500) == (0, 0, 0) and shot.pixel(1820, 500) == (0, 0, 0)
          and shot.pixel(300, 500) == (0, 0, 255), str(shot.pixel(100, 500)))
    check("full screen: the file remembers it", remembered is True)
    check("full screen: Alt+Enter goes back to the window", back == (1440, 1080), str(back))
    with open(settings_file(config), "rb") as f:
        check("full screen: and the file says so", tomllib.load(f)["screen"]["fullscreen"] is False)


def a_corrupt_file_leaves_the_usual_keys_and_the_file_unchanged():
    corrupt = '[first_pirate]\nright = "Num6"\n[sound]\nmusic = loud\n'
    config = config_folder(corrupt)
    with XServer() as xserver:
        game, workdir = start(xserver, config)
        game.wait_window()
        time.sleep(0.5)
        notice = game.screenshot().find_cell(is_yellow, range(20, 140), range(1, 3)) is not None
        first_stage(game)
        start_column = cyan_pirate_column(game)
        game.keydown("d")
        time.sleep(1)
        game.keyup("d")
        moved = cyan_pirate_column(game)
        game.key("Pause", "Pause", "F11", "F11")
        time.sleep(1)
        game.wait_window()
        game.key("Escape")
        check("corrupt file: the game ends with status 0", game.wait(10) == 0)
    check("corrupt file: a notice shows on the screen", notice)
    check("corrupt file: D walks the first pirate",
          None not in (start_column, moved) and moved > start_column, "%s -> %s" % (start_column, moved))
    check("corrupt file: the file is unchanged", open(settings_file(config)).read() == corrupt)
    log = read_log(workdir)
    check("corrupt file: the log names the file, the line and the reason",
          any(settings_file(config) + ":4: not TOML" in line for line in log), "\n".join(log[-5:]))


def with_no_file_none_is_written():
    config = config_folder()
    with XServer() as xserver:
        game, workdir = start(xserver, config)
        game.wait_window()
        first_stage(game)
        game.key("F1", "F1", "k", "w")
        time.sleep(0.5)
        game.key("Escape")
        check("no file: the game ends with status 0", game.wait(10) == 0)
    check("no file: none is written", os.listdir(config) == [], str(os.listdir(config)))


sys.exit(run_scenarios("settings", [
    a_moved_key_walks_the_pirate_and_the_old_one_no_longer,
    the_keys_screen_sets_a_key_and_the_file_holds_it,
    pause_freezes_the_picture_and_a_recording_with_it_verifies,
    full_screen_switches_and_is_remembered,
    a_corrupt_file_leaves_the_usual_keys_and_the_file_unchanged,
    with_no_file_none_is_written,
]))
