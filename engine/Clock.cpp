#include "Clock.h"

#include <sys/time.h>

namespace bw {

namespace {

int64_t currentTime() {
  struct timeval now;
  gettimeofday(&now, nullptr);
  return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_usec;
}

}  // namespace

Clock::Clock() : previous_time(currentTime()) {}

int64_t Clock::delta() {
  const int64_t elapsed = split();
  previous_time = currentTime();
  return elapsed;
}

int64_t Clock::split() const { return currentTime() - previous_time; }

}  // namespace bw
