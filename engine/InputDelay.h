#ifndef BW_INPUT_DELAY_H
#define BW_INPUT_DELAY_H

#include <cstdint>

namespace bw {

/// The input delay in frames for a measured round trip: enough frames for the input to cross
/// the network, with a frame each for a lost message, the sides' frames starting apart and
/// jitter; at least 3, at most net::MAX_INPUT_DELAY.
int inputDelayFor(uint32_t round_trip_ms, int frame_time_ms);

}  // namespace bw

#endif
