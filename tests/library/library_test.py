#!/usr/bin/env python3
"""Checks the engine from the side of a developer who builds a game on it: what the
installed engine and its developer package hold, the examples built outside the tree
against each (with the CMake package, and with pkg-config) and played under a private
virtual screen, the two packages installed side by side, and the project as another
game's subdirectory.

Usage: library_test.py ROOT PREFIX PACKAGES
ROOT is the project root, PREFIX a `cmake --install --component dev` tree, PACKAGES the
folder where `cpack -G DEB` put the game's and the developer package."""

import glob
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from harness import Game, XServer, check, failures, is_cyan, is_yellow, run  # noqa: E402

# name -> the macro naming its data folder, its window title, the colour of its moving sprite
EXAMPLES = {
    "hello": ("HELLO_DATA_FOLDER", "Hello, Brimwick", is_yellow),
    "template": ("GAME_DATA_FOLDER", "My Game", is_cyan),
}
INSTALLED = [
    "include/brimwick/WorldManager.h", "include/brimwick/GameSetup.h", "include/brimwick/Object.h",
    "lib/libbrimwick.a", "lib/cmake/Brimwick/BrimwickConfig.cmake",
    "lib/cmake/Brimwick/BrimwickConfigVersion.cmake", "lib/cmake/Brimwick/BrimwickTargets.cmake",
    "lib/pkgconfig/brimwick.pc", "share/brimwick-engine/bw-font.ttf",
    "share/brimwick-engine/bw-font-LICENSE.txt", "share/doc/libbrimwick-dev/engine-guide.md",
    "share/doc/libbrimwick-dev/examples/template/README.md",
]
# Headers only the engine's own sources include.
INTERNAL_HEADERS = {"CellRenderer.h", "DesktopArea.h", "NatPmpPortMapping.h", "UpnpPortMapping.h"}
DEV_DEPENDS = ("libsfml-dev", "libx11-dev", "libgl-dev", "libxxhash-dev", "libenet-dev",
               "libsodium-dev", "libmosquitto-dev", "libminiupnpc-dev", "libnatpmp-dev",
               "nettle-dev")


def output_of(result):
    return (result.stdout + result.stderr).decode(errors="replace")[-3000:]


def copy_example(root, name, into):
    """A copy of the example in a fresh folder outside the tree, as a newcomer makes one."""
    source = os.path.join(into, name)
    shutil.copytree(os.path.join(root, "examples", name), source)
    return source


def build_with_cmake(label, source, prefix):
    build = source + "-build"
    result = run(["cmake", "-S", source, "-B", build, "-DCMAKE_PREFIX_PATH=" + prefix,
                  "-DCMAKE_BUILD_TYPE=Release"], timeout=120)
    check(label + ": find_package configures it", result.returncode == 0, output_of(result))
    if result.returncode != 0:
        return None
    result = run(["cmake", "--build", build, "-j2"], timeout=300)
    check(label + ": it builds", result.returncode == 0, output_of(result))
    programs = [os.path.join(build, n) for n in ("hello", "mygame")
                if os.access(os.path.join(build, n), os.X_OK)]
    return programs[0] if result.returncode == 0 and programs else None


def build_with_pkg_config(label, source, prefix, macro):
    env = dict(os.environ, PKG_CONFIG_PATH=os.path.join(prefix, "lib", "pkgconfig"))
    flags = run(["pkg-config", "--cflags", "--libs", "brimwick"], timeout=30, env=env)
    check(label + ": pkg-config knows brimwick", flags.returncode == 0, output_of(flags))
    if flags.returncode != 0:
        return None
    program = source + "-program"
    sources = sorted(glob.glob(os.path.join(source, "*.cpp")))
    result = run(["c++", "-std=c++17", "-O1", '-D%s="%s"' % (macro, source), *sources, "-o", program,
                  *shlex.split(flags.stdout.decode())], timeout=300)
    check(label + ": it builds", result.returncode == 0, output_of(result))
    return program if result.returncode == 0 else None


def sprite_corner(shot, test):
    """The top-left cell of what passes `test` around the middle of the screen, or None."""
    cells = shot.cells_with(test, range(70, 96), range(18, 32))
    if not cells:
        return None
    return min(c for c, _ in cells), min(r for _, r in cells)


def poll_corner(game, test, condition, timeout=10):
    corner = None
    waited = 0.0
    while waited < timeout:
        corner = sprite_corner(game.screenshot(), test)
        if condition(corner):
            return corner
        time.sleep(0.1)
        waited += 0.1
    return corner


def play(label, program, title, test):
    """From an empty folder: the window opens with the example's title, Right moves the
    sprite right on the screen, and Escape ends the program with 0."""
    workdir = tempfile.mkdtemp(prefix="brimwick-play-")
    output = tempfile.mkdtemp(prefix="brimwick-output-")
    with XServer() as xserver:
        game = Game(program, workdir, xserver, extra_env={"HOME": workdir}, output_dir=output)
        try:
            try:
                found = game.xdotool("search", "--sync", "--name", "^%s$" % title, timeout=30)
                window = found.stdout.split()[0].decode() if found.stdout.split() else None
            except subprocess.TimeoutExpired:
                window = None
            check(label + ": the window opens titled " + repr(title), window is not None,
                  game.stderr())
            if window is None:
                return
            game.xdotool("windowfocus", "--sync", window)
            start = poll_corner(game, test, lambda corner: corner is not None)
            check(label + ": the sprite shows", start is not None)
            if start is None:
                return
            # A press moves it a cell at once, and a cell a frame while the key is held.
            game.key("Right")
            end = poll_corner(game, test, lambda corner: corner is not None and corner[1] == start[1]
                              and corner[0] > start[0])
            check(label + ": Right moves it right", end is not None and end[1] == start[1] and end[0] > start[0],
                  "from %s to %s" % (start, end))
            game.key("Escape")
            status = game.wait(15)
            check(label + ": Escape ends it with 0", status == 0, "status %s; %s" % (status, game.stderr()))
        finally:
            game.stop()


def build_and_play(root, prefix, via, names=EXAMPLES):
    scratch = tempfile.mkdtemp(prefix="brimwick-game-")
    for name in names:
        macro, title, test = EXAMPLES[name]
        label = "%s against %s with %s" % (name, via, "find_package")
        program = build_with_cmake(label, copy_example(root, name, os.path.join(scratch, "cmake")), prefix)
        if program:
            play(label, program, title, test)
        label = "%s against %s with %s" % (name, via, "pkg-config")
        source = copy_example(root, name, os.path.join(scratch, "pkg-config"))
        program = build_with_pkg_config(label, source, prefix, macro)
        if program:
            play(label, program, title, test)


def check_installed(prefix):
    missing = [path for path in INSTALLED if not os.path.isfile(os.path.join(prefix, path))]
    check("installed engine: library, headers, CMake package, pkg-config file, font, licence, guide",
          not missing, "missing %s" % missing)
    headers = os.path.join(prefix, "include", "brimwick")
    installed = set(os.listdir(headers)) if os.path.isdir(headers) else set()
    check("installed engine: the internal headers are left out", not installed & INTERNAL_HEADERS,
          repr(sorted(installed & INTERNAL_HEADERS)))
    dangling = sorted("%s includes %s" % (name, included) for name in installed
                      for included in re.findall(r'#include "([^"]+)"',
                                                 open(os.path.join(headers, name)).read())
                      if included not in installed)
    check("installed engine: every header an installed header includes is installed", not dangling,
          repr(dangling))
    for path in glob.glob(os.path.join(prefix, "**", "*"), recursive=True):
        if os.path.isfile(path) and os.path.basename(path) in ("pirates", "brimwick.desktop"):
            check("installed engine: holds nothing of the game", False, path)


def package_files(deb):
    listing = run(["dpkg-deb", "-c", deb], timeout=30).stdout.decode().splitlines()
    # Lines end in the path; folders end in a slash and may be shared.
    return {line.split()[5] for line in listing if not line.split()[5].endswith("/")}


def check_packages(root, packages):
    dev = glob.glob(os.path.join(packages, "libbrimwick-dev_*.deb"))
    game = glob.glob(os.path.join(packages, "brimwick_*.deb"))
    check("packages: the game's and the developer package are made", len(dev) == 1 and len(game) == 1,
          repr(os.listdir(packages)))
    if len(dev) != 1 or len(game) != 1:
        return
    depends = run(["dpkg-deb", "-f", dev[0], "Depends"], timeout=30).stdout.decode()
    check("developer package: depends on the -dev packages it needs",
          all(package in depends for package in DEV_DEPENDS), depends)
    shared = package_files(dev[0]) & package_files(game[0])
    check("packages: install side by side, sharing no file", not shared, repr(sorted(shared)))

    unpacked = tempfile.mkdtemp(prefix="brimwick-dev-deb-")
    result = run(["dpkg-deb", "-x", dev[0], unpacked], timeout=60)
    check("developer package: dpkg-deb -x unpacks it", result.returncode == 0, output_of(result))
    prefix = os.path.join(unpacked, "usr")
    missing = [path for path in INSTALLED if not os.path.isfile(os.path.join(prefix, path))]
    check("developer package: holds the library, headers, CMake and pkg-config files, font, docs",
          not missing, "missing %s" % missing)
    build_and_play(root, prefix, "the developer package", names=["template"])


def check_subdirectory(root):
    """A game that adds the project as its subdirectory gets the engine and no GoogleTest."""
    scratch = tempfile.mkdtemp(prefix="brimwick-sub-")
    with open(os.path.join(scratch, "CMakeLists.txt"), "w") as lists:
        lists.write("cmake_minimum_required(VERSION 3.25)\n"
                    "project(subgame LANGUAGES CXX)\n"
                    "add_subdirectory(%s brimwick)\n"
                    "add_executable(hello %s/examples/hello/main.cpp)\n"
                    "target_link_libraries(hello PRIVATE Brimwick::engine)\n"
                    'target_compile_definitions(hello PRIVATE HELLO_DATA_FOLDER="%s/examples/hello")\n'
                    % (root, root, root))
    build = os.path.join(scratch, "build")
    result = run(["cmake", "-S", scratch, "-B", build, "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON"], timeout=120)
    check("as a subdirectory: a game configures with GoogleTest out of reach", result.returncode == 0,
          output_of(result))
    if result.returncode == 0:
        with open(os.path.join(build, "CMakeCache.txt")) as cache:
            text = cache.read()
        check("as a subdirectory: no game, tests, examples or packaging",
              all("%s:BOOL=OFF" % option in text for option in ("BW_GAME", "BW_TESTS", "BW_EXAMPLES"))
              and not os.path.exists(os.path.join(build, "CPackConfig.cmake")))


def main():
    root, prefix, packages = (os.path.abspath(arg) for arg in sys.argv[1:4])
    check_installed(prefix)
    build_and_play(root, prefix, "the installed engine")
    check_packages(root, packages)
    check_subdirectory(root)
    print("library: %d check(s) failed" % len(failures) if failures else "library: all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
