/*
 * Checks the button, action and position of a bw::EventMouse as built by default, as given to the
 * constructor, and after the setters and an assignment.
 */
#include <gtest/gtest.h>

#include "EventMouse.h"
#include "TestObjects.h"

TEST(EventMouse, StartsUndefinedAtTheOriginAndCopiesAsAPlainValue) {
  const bw::EventMouse blank;
  EXPECT_EQ(blank.getType(), "bw::mouse");
  EXPECT_EQ(blank.getMouseButton(), bw::UNDEFINED_MOUSE_BUTTON);
  EXPECT_EQ(blank.getMouseAction(), bw::UNDEFINED_MOUSE_ACTION);
  EXPECT_EQ(bwtest::str(blank.getMousePosition()), "(0,0)");

  bw::EventMouse event(bw::MOUSE_LEFT, bw::CLICKED, bw::Position(300, 200));
  EXPECT_EQ(event.getMouseButton(), bw::MOUSE_LEFT);
  EXPECT_EQ(event.getMouseAction(), bw::CLICKED);
  EXPECT_EQ(bwtest::str(event.getMousePosition()), "(300,200)");
  event.setMouseButton(bw::MOUSE_MIDDLE);
  event.setMouseAction(bw::MOVED);
  // A negative coordinate is kept as it is, not clamped to the window.
  event.setMousePosition(bw::Position(-4, 7));

  bw::EventMouse copy;
  // The target starts undefined, so the values below can have come from this assignment alone.
  copy = event;
  EXPECT_EQ(copy.getType(), "bw::mouse");
  EXPECT_EQ(copy.getMouseButton(), bw::MOUSE_MIDDLE);
  EXPECT_EQ(copy.getMouseAction(), bw::MOVED);
  EXPECT_EQ(bwtest::str(copy.getMousePosition()), "(-4,7)");
}
