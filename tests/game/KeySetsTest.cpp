/*
 * Checks the functions that fit one frame of input to one of two players. toPlayerKeys turns
 * either pirate's keys into those of the given player, limitToPlayerKeys drops keys the player may
 * not use, and playerKeys lists the permitted ones. The tests build a bw::InputFrame, pass it
 * through for players 1 and 2, and compare its events and held keys by way of two small helpers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "KeySets.h"

using bw::Input::Key;

namespace {

// Keeps the order of the events but drops their kind and position. For a mouse click the code is
// the button.
std::vector<int> eventCodes(const bw::InputFrame &frame) {
  std::vector<int> codes;
  for (const bw::InputEvent &event : frame.getEvents()) codes.push_back(event.code);
  return codes;
}

// Lists the held keys by rising key number and not in the order they were set, so the expected
// lists below must follow that order too.
std::vector<Key> heldKeys(const bw::InputFrame &frame) {
  std::vector<Key> held;
  // NUM0 is included, and keys numbered above it would not be listed.
  for (int key = 0; key <= Key::NUM0; key++) {
    if (frame.isKeyHeld(static_cast<Key>(key))) held.push_back(static_cast<Key>(key));
  }
  return held;
}

}  // namespace

TEST(KeySets, EitherKeySetDrivesTheGivenPlayersPirateAndOtherKeysStay) {
  bw::InputFrame frame;
  frame.addEvent({bw::InputEvent::KEY_PRESS, Key::J, bw::Position()});
  frame.addEvent({bw::InputEvent::KEY_RELEASE, Key::D, bw::Position()});
  frame.addEvent({bw::InputEvent::KEY_PRESS, Key::Q, bw::Position()});
  frame.addEvent({bw::InputEvent::KEY_PRESS, Key::UNDEFINED_KEY, bw::Position()});
  frame.setKeyHeld(Key::P, true);
  frame.setKeyHeld(Key::W, true);
  frame.setKeyHeld(Key::ESCAPE, true);
  frame.setButtonHeld(bw::MOUSE_LEFT, true);

  // For player 1, J becomes A and the held P becomes R, while D and W are already its own. For
  // player 2, D becomes L and W becomes I. Q, Escape and the undefined key belong to neither
  // pirate and pass unchanged.
  const struct {
    int player;
    std::vector<int> events;
    std::vector<Key> held;
  } cases[] = {
      {1, {Key::A, Key::D, Key::Q, Key::UNDEFINED_KEY}, {Key::ESCAPE, Key::R, Key::W}},
      {2, {Key::J, Key::L, Key::Q, Key::UNDEFINED_KEY}, {Key::ESCAPE, Key::I, Key::P}},
  };
  for (const auto &c : cases) {
    const bw::InputFrame mapped = toPlayerKeys(frame, c.player);
    EXPECT_EQ(eventCodes(mapped), c.events) << "player " << c.player;
    EXPECT_EQ(heldKeys(mapped), c.held) << "player " << c.player;
    EXPECT_TRUE(mapped.isButtonHeld(bw::MOUSE_LEFT));
  }
}

// The two sets differ in five pirate keys and share the other five.
TEST(KeySets, EachPlayerMayPressOnlyItsOwnPirateKeysAndTheSharedOnes) {
  const struct {
    int player;
    PlayerKeys keys;
  } cases[] = {
      {1,
       {Key::W, Key::A, Key::D, Key::E, Key::R, Key::Q, Key::U, Key::ESCAPE, Key::PAUSE, Key::F1}},
      {2,
       {Key::I, Key::J, Key::L, Key::O, Key::P, Key::Q, Key::U, Key::ESCAPE, Key::PAUSE, Key::F1}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "player " << c.player);
    EXPECT_EQ(playerKeys(c.player), c.keys);
  }
}

TEST(KeySets, APlayersFrameKeepsOnlyThatPlayersKeysAndEveryOtherEvent) {
  // Both pirates' keys, the shared keys (a pause key among them), keys of neither, and the mouse.
  bw::InputFrame frame;
  // Each key is both pressed and held, since events and held keys must be filtered alike.
  for (Key key :
       {Key::W, Key::I, Key::Q, Key::M, Key::U, Key::P, Key::ESCAPE, Key::F1, Key::F2, Key::E}) {
    frame.addEvent({bw::InputEvent::KEY_PRESS, key, bw::Position()});
    frame.setKeyHeld(key, true);
  }
  frame.addEvent({bw::InputEvent::KEY_RELEASE, Key::L, bw::Position()});
  frame.addEvent({bw::InputEvent::KEY_RELEASE, Key::A, bw::Position()});
  frame.addEvent({bw::InputEvent::MOUSE_CLICK, bw::MOUSE_LEFT, bw::Position(3, 4)});
  frame.addEvent({bw::InputEvent::MOUSE_MOVE, 0, bw::Position(5, 6)});
  // Only the right button is held, so the checks can tell a kept button state from one that is
  // always set or always cleared.
  frame.setButtonHeld(bw::MOUSE_RIGHT, true);

  // Foreign keys are dropped here and not translated: player 2 loses W and does not gain a second
  // I. M and F2 vanish for both players, and releases are filtered like presses, so L stays only
  // for player 2 and A only for player 1.
  const struct {
    int player;
    std::vector<int> events;
    std::vector<Key> held;
  } cases[] = {
      {1,
       {Key::W, Key::Q, Key::U, Key::ESCAPE, Key::F1, Key::E, Key::A, bw::MOUSE_LEFT, 0},
       {Key::ESCAPE, Key::F1, Key::E, Key::Q, Key::U, Key::W}},
      {2,
       {Key::I, Key::Q, Key::U, Key::P, Key::ESCAPE, Key::F1, Key::L, bw::MOUSE_LEFT, 0},
       {Key::ESCAPE, Key::F1, Key::I, Key::P, Key::Q, Key::U}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "player " << c.player);
    const bw::InputFrame limited = limitToPlayerKeys(frame, c.player);
    EXPECT_EQ(eventCodes(limited), c.events);
    // The codes alone would not show that a mouse move survived as such, so the last event's kind
    // and position are checked as well.
    EXPECT_EQ(limited.getEvents().back().kind, bw::InputEvent::MOUSE_MOVE);
    EXPECT_EQ(limited.getEvents().back().position.getX(), 5);
    EXPECT_EQ(heldKeys(limited), c.held);
    EXPECT_TRUE(limited.isButtonHeld(bw::MOUSE_RIGHT));
    EXPECT_FALSE(limited.isButtonHeld(bw::MOUSE_LEFT));
    // A frame already limited stays as it is.
    EXPECT_EQ(limitToPlayerKeys(limited, c.player), limited);
  }
}
