#ifndef BW_TIME_SOURCE_H
#define BW_TIME_SOURCE_H

#include <cstdint>

namespace bw {

/// Where a network session reads the time: the machine's steady clock in play, a clock the
/// test moves in tests, so that every timeout is measured in time and never in loop turns.
class TimeSource {
 public:
  virtual ~TimeSource() = default;

  /// Monotonic milliseconds from an arbitrary start.
  virtual int64_t nowMs() const = 0;
};

}  // namespace bw

#endif
