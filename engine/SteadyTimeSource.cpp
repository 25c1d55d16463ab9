/*
 * Reads the steady clock as whole milliseconds, dropping any fraction.
 */
#include "SteadyTimeSource.h"

#include <chrono>

namespace bw {

int64_t SteadyTimeSource::nowMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace bw
