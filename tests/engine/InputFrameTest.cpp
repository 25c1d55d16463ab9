/*
 * Checks the rules an input frame keeps: which keys and buttons are held, how many events it
 * takes, and how a request to close the window gets in. Ordinary events are refused once the frame
 * is full, while a close request always finds room.
 */
#include <gtest/gtest.h>

#include <vector>

#include "InputFrame.h"

TEST(InputFrame, HoldsKeysAndButtonsApartAndIgnoresUndefinedOnes) {
  bw::InputFrame frame;
  frame.setKeyHeld(bw::Input::NUM0, true);
  frame.setButtonHeld(bw::MOUSE_LEFT, true);
  frame.setKeyHeld(bw::Input::UNDEFINED_KEY, true);
  frame.setButtonHeld(bw::UNDEFINED_MOUSE_BUTTON, true);
  EXPECT_TRUE(frame.isKeyHeld(bw::Input::NUM0));
  EXPECT_TRUE(frame.isButtonHeld(bw::MOUSE_LEFT));
  EXPECT_FALSE(frame.isButtonHeld(bw::MOUSE_MIDDLE));
  EXPECT_FALSE(frame.isKeyHeld(bw::Input::UNDEFINED_KEY));
  // Four calls were made but only two bits are set, so the undefined key and button left no mark
  // on the held set.
  EXPECT_EQ(frame.getHeld().count(), 2u);
  frame.setKeyHeld(bw::Input::NUM0, false);
  EXPECT_FALSE(frame.isKeyHeld(bw::Input::NUM0));
}

TEST(InputFrame, KeepsAtMostItsLimitOfEventsAndFindsKeyPresses) {
  bw::InputFrame frame;
  for (int i = 0; i < bw::InputFrame::MAX_EVENTS; i++) {
    ASSERT_TRUE(frame.addEvent({bw::InputEvent::MOUSE_MOVE, -1, bw::Position(i, i)}));
  }
  EXPECT_FALSE(frame.addEvent({bw::InputEvent::KEY_PRESS, bw::Input::ESCAPE, bw::Position()}));
  EXPECT_EQ(frame.getEvents().size(), static_cast<size_t>(bw::InputFrame::MAX_EVENTS));
  EXPECT_FALSE(frame.hasKeyPress(bw::Input::ESCAPE));
  frame.clearEvents();
  // A release of the same key must not be taken for a press, so it is added and checked alone
  // first.
  frame.addEvent({bw::InputEvent::KEY_RELEASE, bw::Input::ESCAPE, bw::Position()});
  EXPECT_FALSE(frame.hasKeyPress(bw::Input::ESCAPE));
  frame.addEvent({bw::InputEvent::KEY_PRESS, bw::Input::ESCAPE, bw::Position()});
  EXPECT_TRUE(frame.hasKeyPress(bw::Input::ESCAPE));
}

// In a full frame the request takes the place of one move, so the count stays at the limit: full -
// 1 moves, then the close. A second request adds nothing, and the close stays last.
TEST(InputFrame, TakesOneCloseRequestEvenWhenFull) {
  const bw::InputEvent close{bw::InputEvent::WINDOW_CLOSE, -1, bw::Position()};
  const bw::InputEvent move{bw::InputEvent::MOUSE_MOVE, -1, bw::Position(1, 2)};
  struct Case {
    const char *name;
    int moves_before;
    int requests;
    /// The events after: moves, then the close request last.
    int moves_after;
  };
  const int full = bw::InputFrame::MAX_EVENTS;
  const Case cases[] = {
      {"empty", 0, 1, 0},
      {"after a move", 1, 1, 1},
      {"asked twice", 1, 2, 1},
      {"full", full, 1, full - 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    bw::InputFrame frame;
    for (int i = 0; i < c.moves_before; i++) frame.addEvent(move);
    EXPECT_FALSE(frame.hasCloseRequest());
    for (int i = 0; i < c.requests; i++) frame.addCloseRequest();
    EXPECT_TRUE(frame.hasCloseRequest());
    std::vector<bw::InputEvent> expected(c.moves_after, move);
    expected.push_back(close);
    EXPECT_TRUE(frame.getEvents() == expected);
  }
}
