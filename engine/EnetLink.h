#ifndef BW_ENET_LINK_H
#define BW_ENET_LINK_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "DatagramFilter.h"
#include "NetAddress.h"
#include "NetLink.h"

// The network library's own names, declared here so that its header stays in the source.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
struct _ENetHost;
// NOLINTNEXTLINE(bugprone-reserved-identifier)
struct _ENetPeer;
// NOLINTNEXTLINE(bugprone-reserved-identifier)
struct _ENetEvent;

namespace bw {

/// The link over the network library's connections: a host gives its one seat to the first
/// connection that greets (HELLO), lets go of those that do not greet in time, and politely
/// turns away any other; a joiner connects to a host. IPv4 only.
class EnetLink : public NetLink {
 public:
  /// Connections a host holds at once: the player's, and a handful of others.
  static constexpr size_t MAX_CONNECTIONS = 16;
  /// What an IPv6 address is told.
  static inline const std::string IPV4_ONLY = "only IPv4 addresses are supported";

  EnetLink();
  ~EnetLink() override;

  /// Listens on the address (every address when empty) and port (0 for any free one); -1,
  /// with the reason in getError, when it cannot.
  int host(const std::string &address, int port);
  /// The port of the game's socket, a host's or a joiner's; 0 before there is one.
  int getPort() const;
  /// Starts to connect to a host; -1, with the reason, for an address that does not resolve.
  int join(const std::string &host_name, int port);
  /// Opens a joiner's socket on any free port without connecting yet, so that the socket can
  /// first learn its paths to the host (getPort, sendDatagram); -1, with the reason, when it
  /// cannot.
  int openForJoin();
  /// Starts to connect to a host at a known address, through the socket openForJoin opened (or
  /// a new one); -1, with the reason, when it cannot.
  int connectTo(const NetAddress &address);
  /// Sends one raw datagram from the game's socket, beside the library's own traffic.
  void sendDatagram(const NetAddress &to, const uint8_t *data, size_t size);
  /// sendDatagram, as a function for those that only send.
  DatagramSender datagramSender();
  /// Shows every received datagram to the filter before the library, in the order added; the
  /// filter must outlive the link or be removed first.
  void addDatagramFilter(DatagramFilter *filter);
  /// The filter sees no more datagrams.
  void removeDatagramFilter(DatagramFilter *filter);
  /// A host seats only a connection from one of these addresses and turns any other away; no
  /// addresses accept anyone, as by default.
  void acceptOnlyFrom(const std::vector<NetAddress> &addresses);
  /// The address of the connected peer; empty when none.
  NetAddress getPeerAddress() const;
  /// Why the last host or join failed.
  const std::string &getError() const;

  void service(int timeout_ms) override;
  bool isConnected() const override;
  bool wasDisconnected() const override;
  void send(const NetMessage &message, bool reliable) override;
  void flush() override;
  void leave() override;
  uint32_t roundTrip() const override;

 private:
  /// Takes a datagram in from a connection: the seat's, or a greeting that takes the seat.
  void takeFrom(_ENetPeer *from, const uint8_t *data, size_t size);
  /// Whether the datagram is a greeting.
  static bool greets(const uint8_t *data, size_t size);
  /// The connection becomes the peer.
  void seat(_ENetPeer *player);
  /// Tells a connection that the seat is taken, and frees its slot.
  void turnAway(_ENetPeer *other);
  /// Lets go of connections that have held a slot without the seat for too long.
  void letGoOfStrangers();
  /// Whether a host may seat a connection from this address.
  bool mayJoinFrom(const NetAddress &address) const;
  /// The library's hook on every received datagram: the filters see it first.
  static int intercept(_ENetHost *host, _ENetEvent *event);

  static constexpr uint32_t NOT_SEEN = UINT32_MAX;

  _ENetHost *enet_host;
  _ENetPeer *peer;
  bool is_host;
  bool connected;
  bool disconnected;
  /// By slot: since when it has been held without the seat; NOT_SEEN when it is not.
  std::array<uint32_t, MAX_CONNECTIONS> unseated_since;
  std::string error;
  std::vector<DatagramFilter *> filters;
  std::vector<NetAddress> only_from;
};

}  // namespace bw

#endif
