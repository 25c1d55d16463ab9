#include "InputDelay.h"

#include <algorithm>

#include "NetMessage.h"

namespace bw {

int inputDelayFor(uint32_t round_trip_ms, int frame_time_ms) {
  // The whole frames that half the round trip takes to cross, then one frame for the next
  // message when one is lost, one for the two sides' frames starting apart (the slow-down keeps
  // them within a frame of each other) and one for jitter.
  const int64_t crossing = static_cast<int64_t>(round_trip_ms) / 2 / std::max(frame_time_ms, 1);
  return static_cast<int>(std::clamp<int64_t>(crossing + 3, 3, net::MAX_INPUT_DELAY));
}

int rollbackDelayFor(uint32_t round_trip_ms) {
  if (round_trip_ms < 50) return 0;
  return round_trip_ms < 100 ? 1 : 2;
}

}  // namespace bw
