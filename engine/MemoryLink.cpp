#include "MemoryLink.h"

#include <vector>

#include "SimulatedNetwork.h"

namespace bw {

MemoryLink::MemoryLink(SimulatedNetwork &new_network, int new_side)
    : network(new_network),
      side(new_side),
      last_heard(new_network.getClock().nowMs()),
      seen_connected(false) {}

void MemoryLink::service(int /*timeout_ms*/) {
  const int64_t now = network.getClock().nowMs();
  if (!seen_connected && isConnected()) {
    seen_connected = true;
    last_heard = now;
  }
  std::vector<uint8_t> bytes;
  while (network.nextDue(side, bytes)) {
    last_heard = now;
    take(bytes.data(), bytes.size());
  }
}

bool MemoryLink::isConnected() const { return network.isConnected(side); }

bool MemoryLink::wasDisconnected() const { return network.wasDisconnected(side); }

void MemoryLink::send(const NetMessage &message, bool reliable) {
  if (!isConnected()) return;
  const std::vector<uint8_t> bytes = encodeToSend(message);
  if (bytes.empty()) return;
  network.transmit(side, bytes, reliable);
}

void MemoryLink::flush() {}

void MemoryLink::leave() {
  if (!isConnected()) return;
  NetMessage goodbye;
  goodbye.type = NetMessage::LEAVE;
  send(goodbye, true);
  network.close(side);
}

uint32_t MemoryLink::silence() const {
  return static_cast<uint32_t>(network.getClock().nowMs() - last_heard);
}

uint32_t MemoryLink::roundTrip() const { return network.roundTrip(side); }

}  // namespace bw
