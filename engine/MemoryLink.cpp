/*
 * Carries messages as encoded bytes over one side of a simulated network, which holds the
 * connection state and the bytes under way.
 */
#include "MemoryLink.h"

#include <vector>

#include "SimulatedNetwork.h"

namespace bw {

MemoryLink::MemoryLink(SimulatedNetwork &new_network, int new_side)
    : network(new_network), side(new_side) {}

void MemoryLink::service(int /*timeout_ms*/) {
  std::vector<uint8_t> bytes;
  while (network.nextDue(side, bytes)) take(bytes.data(), bytes.size());
}

bool MemoryLink::isConnected() const { return network.isConnected(side); }

bool MemoryLink::wasDisconnected() const { return network.wasDisconnected(side); }

void MemoryLink::send(const NetMessage &message, bool reliable) {
  if (!isConnected()) return;
  const std::vector<uint8_t> bytes = encodeToSend(message);
  // A message that encodes to nothing is not transmitted.
  if (bytes.empty()) return;
  network.transmit(side, bytes, reliable);
}

// Nothing to do: send has already handed its bytes to the network.
void MemoryLink::flush() {}

void MemoryLink::leave() {
  if (!isConnected()) return;
  // The goodbye goes before the close because send does nothing on an unconnected link.
  NetMessage goodbye;
  goodbye.type = NetMessage::LEAVE;
  send(goodbye, true);
  network.close(side);
}

uint32_t MemoryLink::roundTrip() const { return network.roundTrip(side); }

}  // namespace bw
