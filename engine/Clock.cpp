#include "Clock.h"

#include <time.h>

namespace bw {

namespace {

// Monotonic, so that setting the system clock neither freezes nor rushes the game.
int64_t currentTime() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

}  // namespace

Clock::Clock() : previous_time(currentTime()) {}

int64_t Clock::delta() {
  const int64_t elapsed = split();
  previous_time = currentTime();
  return elapsed;
}

int64_t Clock::split() const { return currentTime() - previous_time; }

void waitMicroseconds(int64_t microseconds) {
  struct timespec duration;
  duration.tv_sec = microseconds / 1000000;
  duration.tv_nsec = static_cast<long>(microseconds % 1000000) * 1000;
  nanosleep(&duration, nullptr);
}

}  // namespace bw
