#!/usr/bin/env bash
# Runs a meeting server for online play in the foreground: the MQTT broker where the two sides
# of a room meet, and the STUN/TURN server that tells players their public addresses and relays
# a game when no direct path exists. Ctrl-C or TERM stops both.
# Usage: server/run.sh [--address ADDRESS] [--help]
#   --address ADDRESS  the IPv4 address players reach this machine at (default: the address of
#                      the interface of the default route); an address this machine does not
#                      have (behind a router that forwards the ports) is announced as the
#                      relay's public address
# The relay's game account is brimwick / brimwick, or BRIMWICK_RELAY_USER and
# BRIMWICK_RELAY_PASSWORD when they are set. Ports: 1883/tcp (broker), 3478/udp and tcp
# (STUN/TURN), 49152-49999/udp (relayed games).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# The servers and ip live in sbin, which a user's PATH may lack.
PATH=$PATH:/usr/sbin:/sbin

usage() {
  awk '/^# Usage:/ {shown = 1} shown && !/^#/ {exit} shown {sub(/^# ?/, ""); print}' "$0"
}

address=""
while [ $# -gt 0 ]; do
  case $1 in
    --address) [ $# -ge 2 ] || { usage >&2; exit 2; }; address=$2; shift 2 ;;
    --help | -h) usage; exit 0 ;;
    *) echo "server/run.sh: unknown argument: $1" >&2; usage >&2; exit 2 ;;
  esac
done

source "$here/../tools/install_deps.sh"
bw_install_missing "${BW_SERVER_PACKAGES[@]}"

is_ipv4() {
  [[ $1 =~ ^([0-9]{1,3})\.([0-9]{1,3})\.([0-9]{1,3})\.([0-9]{1,3})$ ]] &&
    ((BASH_REMATCH[1] <= 255 && BASH_REMATCH[2] <= 255 && BASH_REMATCH[3] <= 255 &&
      BASH_REMATCH[4] <= 255))
}

# The machine's main address: the first IPv4 address of the interface the default route uses.
device=$(ip -4 route show default | awk '{for (i = 1; i < NF; i++) if ($i == "dev") {print $(i + 1); exit}}')
local_address=""
if [ -n "$device" ]; then
  local_address=$(ip -4 -o addr show dev "$device" scope global | awk '{sub("/.*", "", $4); print $4; exit}')
fi
if [ -z "$address" ]; then
  if [ -z "$local_address" ]; then
    echo "server/run.sh: this machine has no default route to find its address by; give it with --address" >&2
    exit 2
  fi
  address=$local_address
fi
if ! is_ipv4 "$address"; then
  echo "server/run.sh: '$address' is not an IPv4 address" >&2
  exit 2
fi
own=no
if ip -4 -o addr show | awk '{sub("/.*", "", $4); print $4}' | grep -qxF "$address"; then
  own=yes
elif [ -z "$local_address" ]; then
  echo "server/run.sh: $address is not this machine's, and without a default route there is no local address to relay from" >&2
  exit 2
fi

user=${BRIMWICK_RELAY_USER:-brimwick}
password=${BRIMWICK_RELAY_PASSWORD:-brimwick}
if [[ ! $user =~ ^[A-Za-z0-9._-]{1,64}$ ]] || [[ ! $password =~ ^[A-Za-z0-9._~!@%+=-]{1,64}$ ]]; then
  echo "server/run.sh: the relay user must be 1 to 64 letters, digits, '.', '_' or '-', and its password 1 to 64 of those or '~!@%+='" >&2
  exit 2
fi

# A port already taken is most often the system's own broker or relay service.
for port in tcp:1883 tcp:3478 udp:3478; do
  if [ -n "$(ss -Hln --"${port%%:*}" "sport = :${port#*:}")" ]; then
    echo "server/run.sh: ${port#*:}/${port%%:*} is already in use here (the system's own mosquitto or coturn service? 'systemctl disable --now mosquitto coturn' stops them)" >&2
    exit 2
  fi
done

# The servers' files, in a folder of their own. Under /tmp rather than TMPDIR: the broker drops
# root for its own user before it reads its access list, which it must still reach then.
run=$(mktemp -d /tmp/brimwick-server.XXXXXX)
chmod 755 "$run"
pids=()
stop() {
  local pid
  # A second signal (a group's, or a second Ctrl-C) must not cut the stopping short: it only
  # interrupts a wait, which is then waited again.
  trap ':' INT TERM
  for pid in "${pids[@]}"; do
    kill -TERM "$pid" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do
    while kill -0 "$pid" 2>/dev/null; do
      wait "$pid" 2>/dev/null || true
    done
  done
  rm -rf "$run"
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

cp "$here/mosquitto.conf" "$here/mosquitto.acl" "$run/"
chmod 644 "$run/mosquitto.conf" "$run/mosquitto.acl"
# The relay's file holds the account, so only its owner reads it; the relay reads it before
# it drops root.
(
  umask 077
  exec >"$run/turnserver.conf"
  grep -v '^user=' "$here/turnserver.conf"
  echo "user=$user:$password"
  echo "pidfile=$run/turnserver.pid"
  echo "userdb=$run/turndb"
  if [ "$own" = no ]; then
    echo "external-ip=$address/$local_address"
    echo "relay-ip=$local_address"
  fi
  if [ "$(id -u)" -eq 0 ] && id turnserver >/dev/null 2>&1; then
    echo "proc-user=turnserver"
    echo "proc-group=turnserver"
    : >"$run/turndb"
    chown turnserver:turnserver "$run/turndb"
  fi
)

echo "Meeting server on $address: broker on 1883/tcp, STUN/TURN on 3478/udp and tcp, relayed games on 49152-49999/udp."
echo "Players: pirates --host --via $address, then pirates --join CODE --via $address. Ctrl-C stops it."
# Line by line, so that its log shows as it happens when it goes to a file or a pipe.
(cd "$run" && exec stdbuf -oL mosquitto -c mosquitto.conf) &
pids+=("$!")
turnserver -c "$run/turnserver.conf" &
pids+=("$!")

# Whichever ends first ends the other. A Ctrl-C reaches the servers too, which then end
# cleanly, with status 0.
status=0
wait -n "${pids[@]}" || status=$?
if [ "$status" -ne 0 ]; then
  echo "server/run.sh: a server failed (status $status); stopping the other" >&2
fi
exit "$status"
