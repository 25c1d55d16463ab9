#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Clock.h"

TEST(Clock, SplitReadsWithoutResettingAndDeltaResets) {
  // Only lower bounds of the sleeps are checked, and the first sleep is long, so that a
  // busy machine cannot make the test fail.
  bw::Clock clock;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));

  const int64_t first_split = clock.split();
  EXPECT_GE(first_split, 50000);
  EXPECT_GE(clock.split(), first_split);

  const int64_t delta = clock.delta();
  EXPECT_GE(delta, first_split);
  EXPECT_LT(clock.split(), delta);  // counting again from the reset
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GE(clock.split(), 5000) << "the reset clock counts on";
}
