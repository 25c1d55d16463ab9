# Sourced by run.sh and test.sh: installs the Debian packages that are missing.
# Usage: bw_install_missing PACKAGE...

bw_install_missing() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  echo "Installing missing packages: ${missing[*]}"
  local runner=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "error: these packages are missing and sudo is not available to install them: ${missing[*]}" >&2
      echo "Install them as root, then run this command again." >&2
      exit 1
    fi
    runner=(sudo)
  fi
  if ! "${runner[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq ||
     ! "${runner[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
    echo "error: could not install: ${missing[*]}" >&2
    exit 1
  fi
}

# What building and running the game needs.
BW_GAME_PACKAGES=(build-essential cmake libsfml-dev libx11-dev libcxxopts-dev libxxhash-dev libenet-dev libsodium-dev libmosquitto-dev libminiupnpc-dev libnatpmp-dev nettle-dev libtomlplusplus-dev pkg-config)
# What a meeting server for online play runs (server/run.sh): the broker and the STUN/TURN
# server, and ip and ss to find the machine's address and its ports in use.
BW_SERVER_PACKAGES=(mosquitto coturn iproute2)
# What the tests need on top: GoogleTest, a virtual display with software OpenGL,
# key presses (and the XTest library the latency benchmark presses keys with), screenshots,
# the fuzzer's compiler and runtime, the linter (and the benchmark library's headers, as it
# reads the benchmarks too), and for the Debian package its tools
# (dpkg-shlibdeps comes with build-essential; the packager needs file) and the desktop
# entry's validator, the engine's API reference maker; and the meeting server, which the room
# tests meet on, and for the test of rooms across home routers the servers' clients (the
# broker's, and the relay's that come with coturn), routers made of network namespaces that
# masquerade, and a router's UPnP and NAT-PMP daemon (its iptables flavour starts in a
# namespace) with the UPnP client that asks it.
BW_TEST_PACKAGES=(libgtest-dev python3 xvfb xauth libgl1-mesa-dri xdotool libxtst-dev imagemagick x11-utils clang libclang-rt-14-dev clang-tidy libbenchmark-dev clang-format file desktop-file-utils doxygen
  "${BW_SERVER_PACKAGES[@]}" mosquitto-clients iptables miniupnpd-iptables miniupnpc)
