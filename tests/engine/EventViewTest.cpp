/*
 * Checks the tag, value and delta flag of a bw::EventView, by default and when set.
 */
#include <gtest/gtest.h>

#include "EventView.h"

TEST(EventView, NamesItsLabelAndSetsOrAddsAValue) {
  const bw::EventView blank;
  EXPECT_EQ(blank.getType(), "bw::view");
  // Without a tag of its own, the event uses its type string as the tag.
  EXPECT_EQ(blank.getTag(), "bw::view");
  EXPECT_EQ(blank.getValue(), 0);
  EXPECT_FALSE(blank.getDelta());

  bw::EventView event("Score", 5, true);
  EXPECT_EQ(event.getType(), "bw::view");
  EXPECT_EQ(event.getTag(), "Score");
  EXPECT_EQ(event.getValue(), 5);
  EXPECT_TRUE(event.getDelta());
  event.setTag("Lives");
  event.setValue(-1);
  event.setDelta(false);
  EXPECT_EQ(event.getTag(), "Lives");
  EXPECT_EQ(event.getValue(), -1);
  EXPECT_FALSE(event.getDelta());
}
