#ifndef BW_MEMORY_LINK_H
#define BW_MEMORY_LINK_H

#include <cstdint>

#include "NetLink.h"

namespace bw {

class SimulatedNetwork;

/// One end of a simulated network: a link whose messages travel as bytes through the
/// network's delays and losses on its virtual clock. service never waits: it takes in what
/// is due at the clock's now.
class MemoryLink : public NetLink {
 public:
  /// The end of side (0 or 1) of the network.
  MemoryLink(SimulatedNetwork &network, int side);

  void service(int timeout_ms) override;
  bool isConnected() const override;
  bool wasDisconnected() const override;
  void send(const NetMessage &message, bool reliable) override;
  void flush() override;
  void leave() override;
  uint32_t roundTrip() const override;

 private:
  SimulatedNetwork &network;
  int side;
};

}  // namespace bw

#endif
