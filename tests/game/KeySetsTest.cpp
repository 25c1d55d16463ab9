#include <gtest/gtest.h>

#include "KeySets.h"

using bw::Input::Key;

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
    std::vector<int> events;
    for (const bw::InputEvent &event : mapped.getEvents()) events.push_back(event.code);
    EXPECT_EQ(events, c.events) << "player " << c.player;
    std::vector<Key> held;
    for (int key = 0; key <= Key::NUM0; key++) {
      if (mapped.isKeyHeld(static_cast<Key>(key))) held.push_back(static_cast<Key>(key));
    }
    EXPECT_EQ(held, c.held) << "player " << c.player;
    EXPECT_TRUE(mapped.isButtonHeld(bw::MOUSE_LEFT));
  }
}
