#ifndef BW_STEADY_TIME_SOURCE_H
#define BW_STEADY_TIME_SOURCE_H

#include "TimeSource.h"

namespace bw {

/// The machine's monotonic clock: setting the system clock neither rushes nor stalls it.
class SteadyTimeSource : public TimeSource {
 public:
  int64_t nowMs() const override;
};

}  // namespace bw

#endif
