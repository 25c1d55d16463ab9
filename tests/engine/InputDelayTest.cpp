/*
 * Checks the input delay chosen for a range of round-trip times, including very long ones.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "InputDelay.h"

TEST(InputDelay, CoversHalfTheRoundTripWithRoomToSpare) {
  // The rows fit 3 + round_trip / 66 in whole numbers, capped at 15: 200 ms gives 3 + 3 = 6.
  const std::vector<std::pair<uint32_t, int>> cases = {
      {0, 3}, {50, 3}, {64, 3}, {66, 4}, {100, 4}, {200, 6}, {400, 9}, {5000, 15},
  };
  for (const auto &[round_trip, delay] : cases) {
    EXPECT_EQ(bw::inputDelayFor(round_trip, 33), delay) << round_trip << " ms";
  }
}

TEST(InputDelay, InRollbackPlayIsAFrameOrTwoAtMost) {
  // One frame for each full 50 ms, capped at 2.
  const std::vector<std::pair<uint32_t, int>> cases = {
      {0, 0}, {49, 0}, {50, 1}, {99, 1}, {100, 2}, {400, 2}, {5000, 2},
  };
  for (const auto &[round_trip, delay] : cases) {
    EXPECT_EQ(bw::rollbackDelayFor(round_trip), delay) << round_trip << " ms";
  }
}
