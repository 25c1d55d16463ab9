/*
 * Checks which sounds may be heard when frames are played again, by running short scripts of steps
 * against a fresh ledger for each case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SoundLedger.h"

namespace {

TEST(SoundLedger, AFramePlayedAgainStartsEachOfItsSoundsOnceAndNewOnesStill) {
  /// "5" begins frame 5, "-6" forgets the frames before 6, "+boom" starts a sound that is
  /// heard and "=boom" one that is not.
  struct Case {
    std::string name;
    std::vector<std::string> steps;
  };
  // In the fourth case the first play starts boom once and the second play twice, so only the
  // extra start is heard. The third play then finds two starts on record and both stay silent.
  const std::vector<Case> cases = {
      {"played again, a sound starts once", {"5", "+boom", "5", "=boom", "5", "=boom"}},
      {"started twice in a frame, it is heard twice, then not again",
       {"5", "+boom", "+boom", "5", "=boom", "=boom"}},
      {"played again with other input, a new sound is heard",
       {"5", "+boom", "5", "=boom", "+splash"}},
      {"started more often on a play again, the extra start is heard",
       {"5", "+boom", "5", "=boom", "+boom", "5", "=boom", "=boom"}},
      {"each frame starts its own", {"5", "+boom", "6", "+boom", "5", "=boom", "6", "=boom"}},
      {"a forgotten frame is never played again, so nothing of it is kept",
       {"5", "+boom", "-6", "5", "+boom"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    bw::SoundLedger ledger;
    for (const std::string &step : c.steps) {
      SCOPED_TRACE(step);
      if (step[0] == '+' || step[0] == '=') {
        // Asking also records the start, so each step asks exactly once.
        EXPECT_EQ(ledger.mayStart(step.substr(1)), step[0] == '+');
      } else if (step[0] == '-') {
        ledger.forgetBefore(std::stoll(step.substr(1)));
      } else {
        ledger.beginFrame(std::stoll(step));
      }
    }
  }
}

}  // namespace
