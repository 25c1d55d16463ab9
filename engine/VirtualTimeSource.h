#ifndef BW_VIRTUAL_TIME_SOURCE_H
#define BW_VIRTUAL_TIME_SOURCE_H

#include "TimeSource.h"

namespace bw {

/// A clock that moves only when told to, so that a test runs minutes of network time at once
/// and the same way every time.
class VirtualTimeSource : public TimeSource {
 public:
  /// Starts at start_ms.
  explicit VirtualTimeSource(int64_t start_ms = 0);

  int64_t nowMs() const override;
  /// Moves the clock on by ms (a negative amount is ignored: the clock never goes back).
  void advance(int64_t ms);

 private:
  int64_t now;
};

}  // namespace bw

#endif
