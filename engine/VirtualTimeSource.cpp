/*
 * Holds a millisecond count that changes only when advance gets a positive amount.
 */
#include "VirtualTimeSource.h"

namespace bw {

VirtualTimeSource::VirtualTimeSource(int64_t start_ms) : now(start_ms) {}

int64_t VirtualTimeSource::nowMs() const { return now; }

void VirtualTimeSource::advance(int64_t ms) {
  if (ms > 0) now += ms;
}

}  // namespace bw
