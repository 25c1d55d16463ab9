/*
 * Carries game traffic between the network library and one relayed peer by posing as a loopback
 * address. Inbound, the filter lets the relay client take its datagrams first, then rewrites
 * sender and payload so that the peer's data seems to come from the shim's socket. Outbound, the
 * pump reads what the library sent to that socket and gives it to the relay client for the same
 * peer. The peer is fixed by the first relayed data, so until then outgoing datagrams are dropped.
 */
#include "RelayShim.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "LogManager.h"
#include "StunMessage.h"

namespace bw {

namespace {

const uint32_t LOOPBACK = 0x7F000001;

}  // namespace

RelayShim::RelayShim(TurnClient &new_turn, const TimeSource &new_clock, int game_port)
    : turn(new_turn),
      clock(new_clock),
      game{LOOPBACK, static_cast<uint16_t>(game_port)},
      socket_fd(-1),
      // One byte more than the largest datagram, so that a larger one shows as cut.
      buffer(stun::MAX_DATAGRAM_SIZE + 1) {}

RelayShim::~RelayShim() {
  if (socket_fd >= 0) close(socket_fd);
}

// A second call keeps the open socket and returns 0. The port is left at 0 in the bind, so the
// system picks a free one, and getsockname reads it back for local.
int RelayShim::open() {
  if (socket_fd >= 0) return 0;
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
    // Read before close(), which may overwrite errno.
    const std::string reason = std::generic_category().message(errno);
    if (fd >= 0) close(fd);
    LogManager::getInstance().writeLog("Network: cannot open the relay's loopback socket: %s",
                                       reason.c_str());
    return -1;
  }
  socket_fd = fd;
  local = NetAddress{LOOPBACK, ntohs(address.sin_port)};
  return 0;
}

NetAddress RelayShim::getLocalAddress() const { return local; }

NetAddress RelayShim::getPeer() const { return peer; }

// True means the datagram is used up; false leaves it to the library, either untouched or with
// from, data and size replaced by the peer's.
bool RelayShim::filter(NetAddress &from, const uint8_t *&data, size_t &size) {
  const int64_t now = clock.nowMs();
  TurnClient::Relayed relayed;
  if (!turn.take(from, data, size, now, relayed)) return false;
  if (relayed.data == nullptr) return true;
  if (socket_fd < 0) {
    drop("relayed data without a loopback socket to show it at");
    return true;
  }
  if (peer.isEmpty()) {
    peer = relayed.peer;
    LogManager::getInstance().writeLog("Network: the relay carries %s", peer.toString().c_str());
    turn.bindChannel(peer, now);
  } else if (relayed.peer != peer) {
    drop("relayed data from another peer");
    return true;
  }
  // The library answers to the address it sees, so its replies land on the loopback socket, where
  // pump() picks them up.
  from = local;
  data = relayed.data;
  size = relayed.size;
  return false;
}

void RelayShim::pump() {
  turn.tick(clock.nowMs());
  if (socket_fd < 0) return;
  // Dropped datagrams count towards the limit too; what is left over stays in the socket for the
  // next pump.
  for (int i = 0; i < MAX_FORWARDED; i++) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    const ssize_t got = recvfrom(socket_fd, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                 reinterpret_cast<sockaddr *>(&address), &length);
    // Also the normal way out: a non-blocking read of an empty socket gives -1.
    if (got < 0) return;
    const NetAddress from{ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
    if (from != game) {
      drop("a datagram on the loopback socket not from the game's");
    } else if (static_cast<size_t>(got) > stun::MAX_DATAGRAM_SIZE) {
      drop("a datagram too large for the relay");
    } else if (peer.isEmpty()) {
      drop("a datagram for a peer not yet known");
    } else {
      turn.sendTo(peer, buffer.data(), static_cast<size_t>(got));
    }
  }
}

void RelayShim::drop(const char *what) { dropped.drop(std::string("Network: dropped ") + what); }

}  // namespace bw
