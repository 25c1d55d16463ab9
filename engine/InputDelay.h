#ifndef BW_INPUT_DELAY_H
#define BW_INPUT_DELAY_H

#include <cstdint>

namespace bw {

/// The input delay in frames for a measured round trip: enough frames for the input to cross
/// the network, with a frame each for a lost message, the sides' frames starting apart and
/// jitter; at least 3, at most net::MAX_INPUT_DELAY.
int inputDelayFor(uint32_t round_trip_ms, int frame_time_ms);
/// This side's input delay in rollback play for a measured round trip: 0 frames below 50 ms,
/// 1 below 100 ms, 2 beyond, so that the other side's predictions seldom go back more than a
/// frame or two while a key still shows within a frame or two of its press.
int rollbackDelayFor(uint32_t round_trip_ms);

}  // namespace bw

#endif
