#!/usr/bin/env python3
"""Checks the installed game and its Debian package from a player's side: the files they
hold, the desktop entry, and the program started from an empty folder under its own
virtual screen, which must play from its own data, log into the user's state folder and
write nothing where it was started.

Usage: install_test.py PREFIX DEB ROOT
PREFIX is a finished `cmake --install` tree, DEB the package `cpack -G DEB` made, ROOT the
project root (its sprites/ and sounds/ are what must be installed)."""

import argparse
import configparser
import os
import signal
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from harness import Game, XServer, check, failures, make_workdir, read_log, run, untimed  # noqa: E402

DATA = "share/brimwick"
DESKTOP_ENTRY = "share/applications/brimwick.desktop"
ICON = "share/icons/hicolor/256x256/apps/brimwick.png"
DOCS = "share/doc/brimwick"


def files_under(folder):
    """Every file and link below `folder`, as paths relative to it."""
    found = set()
    for path, _, names in os.walk(folder):
        for name in names:
            found.add(os.path.relpath(os.path.join(path, name), folder))
    return found


def expected_files(root):
    files = {"bin/pirates", DATA + "/bw-font.ttf", DESKTOP_ENTRY, ICON,
             DOCS + "/README.md", DOCS + "/bw-font-LICENSE.txt"}
    for folder, target in (("sprites", DATA + "/sprites"), ("sounds", DATA + "/sounds"),
                           ("docs/screenshots", DOCS + "/docs/screenshots")):
        files |= {target + "/" + name for name in os.listdir(os.path.join(root, folder))}
    return files


def check_file_list(name, tree, root):
    got = files_under(tree)
    wanted = expected_files(root)
    check(name + ": the program, its data, desktop entry, icon, README and licence, nothing else",
          got == wanted, "missing %s, extra %s" % (sorted(wanted - got), sorted(got - wanted)))
    print("  %s holds:" % name)
    for path in sorted(got):
        print("    " + path)


def check_desktop_entry(name, tree):
    path = os.path.join(tree, DESKTOP_ENTRY)
    result = run(["desktop-file-validate", path], timeout=30)
    check(name + ": desktop-file-validate accepts the desktop entry",
          result.returncode == 0 and not result.stdout.strip(),
          (result.stdout + result.stderr).decode(errors="replace"))
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(path)
    section = entry["Desktop Entry"] if entry.has_section("Desktop Entry") else {}
    check(name + ": the entry starts the installed program",
          os.access(os.path.join(tree, "bin", section.get("Exec", "?")), os.X_OK),
          repr(section.get("Exec")))
    check(name + ": the entry's icon is installed",
          section.get("Icon") == os.path.splitext(os.path.basename(ICON))[0] and
          os.path.isfile(os.path.join(tree, ICON)), repr(section.get("Icon")))


def play_from_empty_folder(name, program, state_env, log_folder, data_folder):
    """Starts `program` in a fresh empty folder with the given state environment: its
    window opens and shows a picture, Escape ends it with 0, the folder stays empty and the
    log in `log_folder` tells the run from `data_folder` with every sprite read."""
    scratch = tempfile.mkdtemp(prefix="pirates-install-")
    workdir = os.path.join(scratch, "empty")
    output = os.path.join(scratch, "output")
    os.mkdir(workdir)
    os.mkdir(output)
    with XServer() as xserver:
        game = Game(program, workdir, xserver, extra_env=state_env, output_dir=output)
        try:
            opened = game.wait_window() is not None
            check(name + ": the window titled Brimwick opens", opened)
            if opened:
                deadline = time.monotonic() + 15
                shot = game.screenshot()
                while shot.is_plain((0, 0, 255)) and game.running() and time.monotonic() < deadline:
                    time.sleep(0.2)
                    shot = game.screenshot()
                check(name + ": a picture from the installed sprites shows", not shot.is_plain((0, 0, 255)))
                game.key("Escape")
            status = game.wait(15)
            check(name + ": Escape ends the game with status 0", status == 0, "status %s" % status)
        finally:
            game.stop()
    check(name + ": nothing is written into the folder it started from",
          os.listdir(workdir) == [], repr(os.listdir(workdir)))
    check(name + ": nothing is printed on standard output", game.stdout() == "", repr(game.stdout()))
    text = untimed(read_log(log_folder))
    check(name + ": the log is in " + log_folder, bool(text))
    check(name + ": the log says it plays from " + data_folder,
          text[:1] == ["Playing from " + data_folder], repr(text[:1]))
    sprites_read = [line for line in text if line.startswith("Reading in " + data_folder + "/sprites/")]
    check(name + ": all 40 sprites are read from there and none fails",
          len(sprites_read) == 40 and "ResourceManager unable to load sprite!" not in text,
          "%d read" % len(sprites_read))
    check(name + ": the log ends with the resource manager's shut-down",
          text[-1:] == ["Resource manager shutting down!"], repr(text[-1:]))
    return scratch


def check_installed_tree(prefix, root):
    name = "installed"
    check_file_list(name, prefix, root)
    check_desktop_entry(name, prefix)
    program = os.path.join(prefix, "bin", "pirates")
    data = os.path.join(prefix, DATA)
    scratch = tempfile.mkdtemp(prefix="pirates-state-")
    state = os.path.join(scratch, "state")
    play_from_empty_folder(name + " from an empty folder", program,
                           {"XDG_STATE_HOME": state, "HOME": os.path.join(scratch, "home")},
                           os.path.join(state, "brimwick"), data)
    check(name + ": the state folder is private",
          os.stat(os.path.join(state, "brimwick")).st_mode & 0o777 == 0o700)
    check(name + ": HOME is left alone when XDG_STATE_HOME is set",
          not os.path.exists(os.path.join(scratch, "home")))

    # A folder holding the game's data is played from, and keeps its log, as before.
    workdir = make_workdir(root)
    with XServer() as xserver:
        game = Game(program, workdir, xserver, extra_env={"XDG_STATE_HOME": state})
        try:
            check(name + " from a data folder: the window opens", game.wait_window() is not None)
            game.key("Escape")
            check(name + " from a data folder: Escape ends it with 0", game.wait(15) == 0)
        finally:
            game.stop()
    text = untimed(read_log(workdir))
    check(name + " from a data folder: it plays from there and logs there",
          text[:1] == ["Playing from " + workdir], repr(text[:1]))
    state_log = untimed(read_log(os.path.join(state, "brimwick")))
    check(name + " from a data folder: the state log gets nothing of it",
          sum(line.startswith("Playing from") for line in state_log) == 1)

    # No state folder can be made: the start-up fails with 1 and says why.
    in_the_way = os.path.join(scratch, "a-file")
    open(in_the_way, "w").close()
    empty = tempfile.mkdtemp(prefix="pirates-install-")
    output = tempfile.mkdtemp(prefix="pirates-install-")
    with XServer() as xserver:
        game = Game(program, empty, xserver, extra_env={"XDG_STATE_HOME": in_the_way}, output_dir=output)
        try:
            status = game.wait(30)
        finally:
            game.stop()
    check("state folder in the way: the program exits with status 1", status == 1, "status %s" % status)
    check("state folder in the way: standard error says why",
          game.stderr() == "No folder for the log: cannot create %s/brimwick: Not a directory.\n"
          % in_the_way,
          repr(game.stderr()))
    check("state folder in the way: nothing is written where it started", os.listdir(empty) == [])


def check_package(deb, root, version):
    name = "package"
    fields = {}
    for field in ("Package", "Version", "Section", "Depends", "Description"):
        result = run(["dpkg-deb", "-f", deb, field], timeout=30)
        fields[field] = result.stdout.decode().strip()
    print("  Depends: " + fields["Depends"])
    check(name + ": it is brimwick " + version,
          fields["Package"] == "brimwick" and fields["Version"] == version,
          "%s %s" % (fields["Package"], fields["Version"]))
    check(name + ": its section is games", fields["Section"] == "games", fields["Section"])
    body = fields["Description"].splitlines()[1:]
    check(name + ": its description has a summary and a body of plain lines",
          body and not any(line.lstrip().startswith(";") for line in body), repr(fields["Description"]))
    depends = fields["Depends"]
    check(name + ": its dependencies come from the program's libraries",
          all(lib in depends
              for lib in ("libc6", "libstdc++6", "libsfml-graphics", "libsfml-audio", "libx11-6")),
          depends)

    unpacked = tempfile.mkdtemp(prefix="pirates-deb-")
    result = run(["dpkg-deb", "-x", deb, unpacked], timeout=60)
    check(name + ": dpkg-deb -x unpacks it", result.returncode == 0, result.stderr.decode(errors="replace"))
    prefix = os.path.join(unpacked, "usr")
    check_file_list(name, prefix, root)
    check_desktop_entry(name, prefix)
    home = tempfile.mkdtemp(prefix="pirates-home-")
    play_from_empty_folder(name + " unpacked, from an empty folder", os.path.join(prefix, "bin", "pirates"),
                           {"HOME": home, "XDG_STATE_HOME": ""},
                           os.path.join(home, ".local", "state", "brimwick"), os.path.join(prefix, DATA))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("prefix")
    parser.add_argument("deb")
    parser.add_argument("root")
    parser.add_argument("version")
    args = parser.parse_args()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    started = time.monotonic()
    root = os.path.abspath(args.root)
    for scenario in (lambda: check_installed_tree(os.path.abspath(args.prefix), root),
                     lambda: check_package(os.path.abspath(args.deb), root, args.version)):
        try:
            scenario()
        except Exception as error:  # one broken scenario must not hide the other's results
            check("scenario ran to its end", False, "%s: %s" % (type(error).__name__, error))
    print("install and package: %d failed, %.0f s" % (len(failures), time.monotonic() - started))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
