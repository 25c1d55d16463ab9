#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Lockstep.h"

TEST(Lockstep, TheInputDelayCoversHalfTheRoundTripWithRoomToSpare) {
  const std::vector<std::pair<uint32_t, int>> cases = {
      {0, 3}, {50, 3}, {100, 3}, {120, 4}, {200, 5}, {400, 8}, {5000, 15},
  };
  for (const auto &[round_trip, delay] : cases) {
    EXPECT_EQ(bw::Lockstep::inputDelayFor(round_trip, 33), delay) << round_trip << " ms";
  }
}
