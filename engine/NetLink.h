#ifndef BW_NET_LINK_H
#define BW_NET_LINK_H

#include <cstdint>
#include <deque>
#include <string>

#include "NetMessage.h"

// The network library's own names, declared here so that its header stays in the source.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
struct _ENetHost;
// NOLINTNEXTLINE(bugprone-reserved-identifier)
struct _ENetPeer;

namespace bw {

/// One link to the other machine of a two-player game, over the network library's
/// connections: a host waits for one player and politely turns away any other; a joiner
/// connects to a host. Messages arrive decoded; anything malformed or from a stranger is
/// dropped and counted.
class NetLink {
 public:
  NetLink();
  ~NetLink();
  NetLink(const NetLink &) = delete;
  NetLink &operator=(const NetLink &) = delete;

  /// Listens on the address (every address when empty) and port (0 for any free one); -1,
  /// with the reason in getError, when it cannot.
  int host(const std::string &address, int port);
  /// The port a host listens on; 0 before it does.
  int getPort() const;
  /// Starts to connect to a host; -1, with the reason, for an address that does not resolve.
  int join(const std::string &host_name, int port);

  /// Waits up to timeout_ms for the network, taking in what arrives.
  void service(int timeout_ms);
  /// Whether a peer is connected now.
  bool isConnected() const;
  /// The peer connected and then went away.
  bool wasDisconnected() const;
  /// The next message from the peer, if any, into message.
  bool receive(NetMessage &message);
  /// Sends a message: reliable ones arrive once, in order; the others may be lost.
  void send(const NetMessage &message, bool reliable);
  /// Sends what is queued now rather than at the next service.
  void flush();
  /// Says LEAVE, then disconnects once that is sent (or after a short wait).
  void leave();

  /// Milliseconds since the peer was last heard (since the start before it ever was).
  uint32_t silence() const;
  /// The mean round trip to the peer in milliseconds, as the library measures it.
  uint32_t roundTrip() const;
  /// Counts a message dropped, logging the reason of the first few, so that a flood of them
  /// cannot fill the log. The session drops those that come at the wrong time through here too.
  void drop(const std::string &reason);
  /// Messages dropped: malformed, from a stranger, or at the wrong time.
  int64_t getDropped() const;
  /// Why the last host or join failed.
  const std::string &getError() const;

 private:
  void take(_ENetPeer *from, const uint8_t *data, size_t size);

  _ENetHost *enet_host;
  _ENetPeer *peer;
  bool is_host;
  bool connected;
  bool disconnected;
  uint32_t last_heard;
  std::deque<NetMessage> inbox;
  int64_t dropped;
  std::string error;
};

}  // namespace bw

#endif
