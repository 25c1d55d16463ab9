#ifndef BW_ENET_LINK_H
#define BW_ENET_LINK_H

#include <cstdint>
#include <string>

#include "NetLink.h"

// The network library's own names, declared here so that its header stays in the source.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
struct _ENetHost;
// NOLINTNEXTLINE(bugprone-reserved-identifier)
struct _ENetPeer;

namespace bw {

/// The link over the network library's connections: a host waits for one player and
/// politely turns away any other; a joiner connects to a host.
class EnetLink : public NetLink {
 public:
  EnetLink();
  ~EnetLink() override;

  /// Listens on the address (every address when empty) and port (0 for any free one); -1,
  /// with the reason in getError, when it cannot.
  int host(const std::string &address, int port);
  /// The port a host listens on; 0 before it does.
  int getPort() const;
  /// Starts to connect to a host; -1, with the reason, for an address that does not resolve.
  int join(const std::string &host_name, int port);
  /// Why the last host or join failed.
  const std::string &getError() const;

  void service(int timeout_ms) override;
  bool isConnected() const override;
  bool wasDisconnected() const override;
  void send(const NetMessage &message, bool reliable) override;
  void flush() override;
  void leave() override;
  uint32_t silence() const override;
  uint32_t roundTrip() const override;

 private:
  void takeFrom(_ENetPeer *from, const uint8_t *data, size_t size);

  _ENetHost *enet_host;
  _ENetPeer *peer;
  bool is_host;
  bool connected;
  bool disconnected;
  uint32_t last_heard;
  std::string error;
};

}  // namespace bw

#endif
