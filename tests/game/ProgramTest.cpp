/*
 * Reports one message, then checks both standard error and the session's log for it.
 */
#include <gtest/gtest.h>

#include "GameTestHelper.h"
#include "Program.h"

TEST(Program, AReportGoesToStandardErrorUnderTheProgramsNameAndIntoTheLog) {
  WorldSession session;
  // Must come before the report, as only output written after it is captured.
  testing::internal::CaptureStderr();
  report("the other pirate plays another game");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "pirates: the other pirate plays another game\n");
  EXPECT_TRUE(session.logHas("the other pirate plays another game"));
}
