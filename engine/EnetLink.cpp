#include "EnetLink.h"

#include <enet/enet.h>

#include "LogManager.h"

namespace bw {

namespace {

/// Two connections: the player, and a second one long enough to be told the game is full.
const size_t MAX_CONNECTIONS = 2;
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

}  // namespace

EnetLink::EnetLink()
    : enet_host(nullptr),
      peer(nullptr),
      is_host(false),
      connected(false),
      disconnected(false),
      last_heard(0) {}

EnetLink::~EnetLink() {
  if (enet_host != nullptr) enet_host_destroy(enet_host);
}

int EnetLink::host(const std::string &address, int port) {
  if (!initialised()) {
    error = "the network library did not start";
    return -1;
  }
  ENetAddress listen_address;
  listen_address.host = ENET_HOST_ANY;
  listen_address.port = static_cast<enet_uint16>(port);
  if (!address.empty() && enet_address_set_host(&listen_address, address.c_str()) != 0) {
    error = "cannot resolve " + address;
    return -1;
  }
  enet_host = enet_host_create(&listen_address, MAX_CONNECTIONS, 1, 0, 0);
  if (enet_host == nullptr) {
    error = "cannot listen on port " + std::to_string(port) + " (is it in use?)";
    return -1;
  }
  is_host = true;
  last_heard = enet_time_get();
  return 0;
}

int EnetLink::getPort() const {
  ENetAddress bound;
  if (enet_host == nullptr || enet_socket_get_address(enet_host->socket, &bound) != 0) return 0;
  return bound.port;
}

int EnetLink::join(const std::string &host_name, int port) {
  if (!initialised()) {
    error = "the network library did not start";
    return -1;
  }
  ENetAddress address;
  if (enet_address_set_host(&address, host_name.c_str()) != 0) {
    error = "cannot resolve " + host_name;
    return -1;
  }
  address.port = static_cast<enet_uint16>(port);
  enet_host = enet_host_create(nullptr, 1, 1, 0, 0);
  if (enet_host == nullptr) {
    error = "cannot open a network socket";
    return -1;
  }
  peer = enet_host_connect(enet_host, &address, 1, 0);
  if (peer == nullptr) {
    error = "cannot connect to " + host_name;
    return -1;
  }
  last_heard = enet_time_get();
  return 0;
}

void EnetLink::service(int timeout_ms) {
  if (enet_host == nullptr) return;
  ENetEvent event;
  int got = enet_host_service(enet_host, &event, static_cast<enet_uint32>(timeout_ms));
  while (got > 0) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        if (is_host && peer != nullptr && event.peer != peer) {
          // A second player: told, then let go.
          LogManager::getInstance().writeLog("Network: a second player was turned away");
          const std::vector<uint8_t> busy = encodeMessage(ofType(NetMessage::BUSY));
          enet_peer_send(event.peer, 0,
                         enet_packet_create(busy.data(), busy.size(), ENET_PACKET_FLAG_RELIABLE));
          enet_peer_disconnect_later(event.peer, 0);
        } else if (!disconnected) {
          // The game decides when the other side is lost; the library waits longer.
          enet_peer_timeout(event.peer, 0, PEER_TIMEOUT_MS, PEER_TIMEOUT_MS);
          peer = event.peer;
          connected = true;
          last_heard = enet_time_get();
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
}

bool EnetLink::isConnected() const { return connected; }

bool EnetLink::wasDisconnected() const { return disconnected; }

void EnetLink::send(const NetMessage &message, bool reliable) {
  if (!connected || peer == nullptr) return;
  const std::vector<uint8_t> bytes = encodeToSend(message);
  if (bytes.empty()) return;
  ENetPacket *packet =
      enet_packet_create(bytes.data(), bytes.size(),
                         reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
  if (packet != nullptr && enet_peer_send(peer, 0, packet) != 0) enet_packet_destroy(packet);
}

void EnetLink::flush() {
  if (enet_host != nullptr) enet_host_flush(enet_host);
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

uint32_t EnetLink::silence() const { return enet_time_get() - last_heard; }

uint32_t EnetLink::roundTrip() const { return peer != nullptr ? peer->roundTripTime : 0; }

const std::string &EnetLink::getError() const { return error; }

void EnetLink::takeFrom(_ENetPeer *from, const uint8_t *data, size_t size) {
  if (from != peer) {
    drop("from a stranger");  // a second player's, who is being turned away
    return;
  }
  last_heard = enet_time_get();
  take(data, size);
}

}  // namespace bw
