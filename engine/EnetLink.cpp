#include "EnetLink.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "LogManager.h"

namespace bw {

namespace {

/// A connection that has not greeted (or not finished connecting) within this time is let go,
/// so that strangers cannot hold the seat or the slots.
const uint32_t GREETING_MS = 3000;
const uint32_t LEAVE_WAIT_MS = 300;
const uint32_t PEER_TIMEOUT_MS = 15000;

NetMessage ofType(NetMessage::Type type) {
  NetMessage message;
  message.type = type;
  return message;
}

/// The network library is set up once for the process and taken down at exit.
bool initialised() {
  static const bool ok = [] {
    if (enet_initialize() != 0) return false;
    atexit(enet_deinitialize);
    return true;
  }();
  return ok;
}

/// The IPv4 address of the name (every address when it is empty) at the port into address;
/// why not, when it cannot be.
std::string resolve(const std::string &name, int port, ENetAddress &address) {
  if (!initialised()) return "the network library did not start";
  // Only IPv6 addresses are written with colons.
  if (name.find(':') != std::string::npos) return "'" + name + "': " + EnetLink::IPV4_ONLY;
  address.host = ENET_HOST_ANY;
  address.port = static_cast<enet_uint16>(port);
  if (!name.empty() && enet_address_set_host(&address, name.c_str()) != 0) {
    return "cannot resolve " + name;
  }
  return "";
}

/// Why a datagram socket cannot be bound to the address and port, as the system says.
std::string whyCannotBind(uint32_t host, int port) {
  const int probe = socket(AF_INET, SOCK_DGRAM, 0);
  if (probe < 0) return std::generic_category().message(errno);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = host;
  address.sin_port = htons(static_cast<uint16_t>(port));
  const int bound = bind(probe, reinterpret_cast<const sockaddr *>(&address), sizeof address);
  const std::string reason =
      bound == 0 ? "the network library could not use it" : std::generic_category().message(errno);
  close(probe);
  return reason;
}

NetAddress fromEnet(const ENetAddress &address) {
  return NetAddress{ntohl(address.host), address.port};
}

ENetAddress toEnet(const NetAddress &address) {
  ENetAddress converted;
  converted.host = htonl(address.ip);
  converted.port = address.port;
  return converted;
}

/// The link whose host is being serviced: the library's hook has no place for it.
EnetLink *servicing = nullptr;

/// Queues the bytes for the peer: reliable ones in order, the others unsequenced.
void queue(ENetPeer *to, const std::vector<uint8_t> &bytes, bool reliable) {
  ENetPacket *packet =
      enet_packet_create(bytes.data(), bytes.size(),
                         reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
  if (packet != nullptr && enet_peer_send(to, 0, packet) != 0) enet_packet_destroy(packet);
}

}  // namespace

EnetLink::EnetLink()
    : enet_host(nullptr), peer(nullptr), is_host(false), connected(false), disconnected(false) {
  unseated_since.fill(NOT_SEEN);
}

EnetLink::~EnetLink() {
  if (enet_host != nullptr) enet_host_destroy(enet_host);
}

int EnetLink::host(const std::string &address, int port) {
  ENetAddress listen_address{};
  error = resolve(address, port, listen_address);
  if (!error.empty()) return -1;
  enet_host = enet_host_create(&listen_address, MAX_CONNECTIONS, 1, 0, 0);
  if (enet_host == nullptr) {
    error = "cannot listen on " + (address.empty() ? std::string("0.0.0.0") : address) + ":" +
            std::to_string(port) + ": " + whyCannotBind(listen_address.host, port);
    return -1;
  }
  enet_host->intercept = intercept;
  is_host = true;
  return 0;
}

int EnetLink::getPort() const {
  ENetAddress bound;
  if (enet_host == nullptr || enet_socket_get_address(enet_host->socket, &bound) != 0) return 0;
  return bound.port;
}

int EnetLink::join(const std::string &host_name, int port) {
  ENetAddress address{};
  error = resolve(host_name, port, address);
  if (!error.empty()) return -1;
  if (openForJoin() != 0) return -1;
  if (connectTo(fromEnet(address)) != 0) {
    error = "cannot connect to " + host_name;
    return -1;
  }
  return 0;
}

int EnetLink::openForJoin() {
  if (enet_host != nullptr) return 0;
  if (!initialised()) {
    error = "the network library did not start";
    return -1;
  }
  // Bound at once, so that its port is known before anything is sent from it.
  ENetAddress any;
  any.host = ENET_HOST_ANY;
  any.port = 0;
  enet_host = enet_host_create(&any, 1, 1, 0, 0);
  if (enet_host == nullptr) {
    error = "cannot open a network socket: " + whyCannotBind(ENET_HOST_ANY, 0);
    return -1;
  }
  enet_host->intercept = intercept;
  return 0;
}

int EnetLink::connectTo(const NetAddress &address) {
  if (openForJoin() != 0) return -1;
  const ENetAddress to = toEnet(address);
  peer = enet_host_connect(enet_host, &to, 1, 0);
  if (peer == nullptr) {
    error = "cannot connect to " + address.toString();
    return -1;
  }
  return 0;
}

void EnetLink::sendDatagram(const NetAddress &to, const uint8_t *data, size_t size) {
  if (enet_host == nullptr) return;
  const ENetAddress address = toEnet(to);
  ENetBuffer buffer;
  buffer.data = const_cast<uint8_t *>(data);
  buffer.dataLength = size;
  enet_socket_send(enet_host->socket, &address, &buffer, 1);
}

DatagramSender EnetLink::datagramSender() {
  return [this](const NetAddress &to, const uint8_t *data, size_t size) {
    sendDatagram(to, data, size);
  };
}

void EnetLink::addDatagramFilter(DatagramFilter *filter) { filters.push_back(filter); }

void EnetLink::removeDatagramFilter(DatagramFilter *filter) {
  for (auto it = filters.begin(); it != filters.end(); ++it) {
    if (*it == filter) {
      filters.erase(it);
      return;
    }
  }
}

void EnetLink::acceptOnlyFrom(const std::vector<NetAddress> &addresses) { only_from = addresses; }

bool EnetLink::mayJoinFrom(const NetAddress &address) const {
  if (only_from.empty()) return true;
  for (const NetAddress &allowed : only_from) {
    if (allowed == address) return true;
  }
  return false;
}

NetAddress EnetLink::getPeerAddress() const {
  return peer != nullptr && connected ? fromEnet(peer->address) : NetAddress{};
}

int EnetLink::intercept(_ENetHost *host, _ENetEvent * /*event*/) {
  EnetLink *link = servicing;
  if (link == nullptr || link->enet_host != host) return 0;
  NetAddress from = fromEnet(host->receivedAddress);
  const uint8_t *data = host->receivedData;
  size_t size = host->receivedDataLength;
  for (DatagramFilter *filter : link->filters) {
    if (filter->filter(from, data, size)) return 1;
  }
  // What a filter unwrapped reaches the library as if it had come from where it says.
  host->receivedAddress = toEnet(from);
  host->receivedData = const_cast<enet_uint8 *>(data);
  host->receivedDataLength = size;
  return 0;
}

void EnetLink::service(int timeout_ms) {
  if (enet_host == nullptr) return;
  for (DatagramFilter *filter : filters) filter->pump();
  servicing = this;
  ENetEvent event;
  int got = enet_host_service(enet_host, &event, static_cast<enet_uint32>(timeout_ms));
  while (got > 0) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        // A joiner's one connection is its seat; a host seats whoever greets first.
        if (is_host && (peer != nullptr || !mayJoinFrom(fromEnet(event.peer->address)))) {
          turnAway(event.peer);
        } else if (!is_host && !disconnected) {
          seat(event.peer);
        }
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        takeFrom(event.peer, event.packet->data, event.packet->dataLength);
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        if (event.peer == peer) {
          connected = false;
          disconnected = true;
          peer = nullptr;
        }
        break;
      case ENET_EVENT_TYPE_NONE:
        break;
    }
    got = enet_host_check_events(enet_host, &event);
  }
  servicing = nullptr;
  for (DatagramFilter *filter : filters) filter->pump();
  letGoOfStrangers();
}

bool EnetLink::isConnected() const { return connected; }

bool EnetLink::wasDisconnected() const { return disconnected; }

void EnetLink::send(const NetMessage &message, bool reliable) {
  if (!connected || peer == nullptr) return;
  const std::vector<uint8_t> bytes = encodeToSend(message);
  if (!bytes.empty()) queue(peer, bytes, reliable);
}

void EnetLink::flush() {
  if (enet_host == nullptr) return;
  enet_host_flush(enet_host);
  // What the library just sent to a filter's own socket (a relay's) goes on at once.
  for (DatagramFilter *filter : filters) filter->pump();
}

void EnetLink::leave() {
  if (!connected || peer == nullptr) return;
  send(ofType(NetMessage::LEAVE), true);
  enet_peer_disconnect_later(peer, 0);
  const uint32_t start = enet_time_get();
  while (connected && enet_time_get() - start < LEAVE_WAIT_MS) service(10);
  if (connected && peer != nullptr) enet_peer_reset(peer);
  connected = false;
  peer = nullptr;
}

uint32_t EnetLink::roundTrip() const { return peer != nullptr ? peer->roundTripTime : 0; }

const std::string &EnetLink::getError() const { return error; }

void EnetLink::takeFrom(_ENetPeer *from, const uint8_t *data, size_t size) {
  if (from != peer && !(is_host && peer == nullptr && greets(data, size))) {
    drop("from a connection without the seat");
    return;
  }
  if (from != peer) {
    seat(from);
    // The seat is taken: whoever else is connected is told so and let go.
    for (size_t i = 0; i < enet_host->peerCount; i++) {
      _ENetPeer *other = &enet_host->peers[i];
      if (other != peer && other->state == ENET_PEER_STATE_CONNECTED) turnAway(other);
    }
  }
  take(data, size);
}

bool EnetLink::greets(const uint8_t *data, size_t size) {
  NetMessage message;
  std::string reason;
  return decodeMessage(data, size, message, reason) && message.type == NetMessage::HELLO;
}

void EnetLink::seat(_ENetPeer *player) {
  // The game decides when the other side is lost; the library waits longer.
  enet_peer_timeout(player, 0, PEER_TIMEOUT_MS, PEER_TIMEOUT_MS);
  peer = player;
  connected = true;
}

void EnetLink::turnAway(_ENetPeer *other) {
  LogManager::getInstance().writeLog("Network: a second player was turned away");
  // Told at once, then its slot is freed: it need not be heard again.
  queue(other, encodeMessage(ofType(NetMessage::BUSY)), true);
  enet_host_flush(enet_host);
  enet_peer_reset(other);
}

void EnetLink::letGoOfStrangers() {
  if (!is_host || enet_host == nullptr) return;
  const uint32_t now = enet_time_get();
  for (size_t i = 0; i < enet_host->peerCount && i < unseated_since.size(); i++) {
    _ENetPeer *slot = &enet_host->peers[i];
    if (slot == peer || slot->state == ENET_PEER_STATE_DISCONNECTED) {
      unseated_since[i] = NOT_SEEN;
    } else if (unseated_since[i] == NOT_SEEN) {
      unseated_since[i] = now;
    } else if (now - unseated_since[i] > GREETING_MS) {
      LogManager::getInstance().writeLog("Network: let go of a connection that did not greet");
      enet_peer_disconnect_now(slot, 0);
      unseated_since[i] = NOT_SEEN;
    }
  }
}

}  // namespace bw
