/*
 * Checks which values a bw::EventKeyboard starts with, takes from its constructor and setters, and
 * passes on by assignment.
 */
#include <gtest/gtest.h>

#include "EventKeyboard.h"

TEST(EventKeyboard, StartsUndefinedAndCopiesAsAPlainValue) {
  const bw::EventKeyboard blank;
  EXPECT_EQ(blank.getType(), "bw::keyboard");
  EXPECT_EQ(blank.getKey(), bw::Input::UNDEFINED_KEY);
  EXPECT_EQ(blank.getAction(), bw::UNDEFINED_KEYBOARD_ACTION);

  bw::EventKeyboard event(bw::Input::SPACE, bw::KEY_DOWN);
  // Plain numbers pin the enum values: SPACE is 0, KEY_DOWN 2 and NUM0 66.
  EXPECT_EQ(event.getKey(), 0);
  EXPECT_EQ(event.getAction(), 2);
  event.setKey(bw::Input::NUM0);
  event.setAction(bw::KEY_RELEASED);

  bw::EventKeyboard copy;
  copy = event;
  EXPECT_EQ(copy.getType(), "bw::keyboard");
  EXPECT_EQ(copy.getKey(), 66);
  EXPECT_EQ(copy.getAction(), bw::KEY_RELEASED);
}
