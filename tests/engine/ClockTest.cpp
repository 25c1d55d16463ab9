#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Clock.h"

TEST(Clock, SplitReadsWithoutResettingAndDeltaResets) {
  bw::Clock clock;
  std::this_thread::sleep_for(std::chrono::milliseconds(5));

  const int64_t first_split = clock.split();
  EXPECT_GE(first_split, 5000);
  EXPECT_GE(clock.split(), first_split);

  const int64_t delta = clock.delta();
  EXPECT_GE(delta, first_split);
  EXPECT_LT(clock.split(), delta);  // counting again from the reset
  EXPECT_GE(clock.split(), 0);
}
