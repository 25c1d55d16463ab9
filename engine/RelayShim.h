#ifndef BW_RELAY_SHIM_H
#define BW_RELAY_SHIM_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "DatagramFilter.h"
#include "DropCounter.h"
#include "NetAddress.h"
#include "TimeSource.h"
#include "TurnClient.h"

namespace bw {

/// Lets the network library play through the host's relay allocation without knowing it. As
/// the filter of the game's socket it hands the relay's datagrams to the relay client, and
/// what one peer sent through the relay on to the library as if it came from the shim's own
/// loopback socket; what the library sends back to that socket it forwards to the peer
/// through the relay. The first peer whose data arrives (the relay client takes data only
/// from permitted IPs) is the peer, and gets a channel; data from any other is dropped.
/// Without open() it only hands the relay's answers to the client, as a joiner's does.
class RelayShim : public DatagramFilter {
 public:
  /// Datagrams forwarded in one pump at most.
  static constexpr int MAX_FORWARDED = 64;

  /// A shim for the relay client, reading the time from the clock, for the game's socket on
  /// `game_port`: only what comes from 127.0.0.1 at that port is forwarded.
  RelayShim(TurnClient &turn, const TimeSource &clock, int game_port);
  ~RelayShim() override;

  /// Opens the loopback socket the library is to see the peer at; -1, logged, when it cannot.
  int open();
  /// The loopback socket's address, 127.0.0.1 at its port; empty until open.
  NetAddress getLocalAddress() const;
  /// The peer whose data goes through the relay; empty until one has sent.
  NetAddress getPeer() const;

  bool filter(NetAddress &from, const uint8_t *&data, size_t &size) override;
  /// Ticks the relay client, then forwards what the library sent to the loopback socket.
  void pump() override;

 private:
  void drop(const char *what);

  TurnClient &turn;
  const TimeSource &clock;
  NetAddress game;
  int socket_fd;
  NetAddress local;
  NetAddress peer;
  std::vector<uint8_t> buffer;
  DropCounter dropped;
};

}  // namespace bw

#endif
