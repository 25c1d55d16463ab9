#ifndef BW_CLOCK_H
#define BW_CLOCK_H

#include <cstdint>

namespace bw {

/// Microsecond stopwatch on the monotonic clock, used to pace the game loop.
class Clock {
 public:
  Clock();

  /// Time since the last reset in microseconds; resets the clock.
  int64_t delta();
  /// Time since the last reset in microseconds; does not reset.
  int64_t split() const;

 private:
  int64_t previous_time;
};

/// Sleeps for about that many microseconds (a signal may end it early).
void waitMicroseconds(int64_t microseconds);

}  // namespace bw

#endif
