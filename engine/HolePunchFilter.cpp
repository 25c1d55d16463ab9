/*
 * Passes datagrams and pumps to the punch, both timed by one clock.
 */
#include "HolePunchFilter.h"

namespace bw {

HolePunchFilter::HolePunchFilter(HolePunch &new_punch, const TimeSource &new_clock)
    : punch(new_punch), clock(new_clock) {}

// Leaves from, data and size as they came, whatever it returns.
bool HolePunchFilter::filter(NetAddress &from, const uint8_t *&data, size_t &size) {
  return punch.take(from, data, size, clock.nowMs());
}

void HolePunchFilter::pump() { punch.tick(clock.nowMs()); }

}  // namespace bw
