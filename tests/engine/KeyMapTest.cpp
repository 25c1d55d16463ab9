/*
 * Checks how a KeyMap turns the physical keys of an input frame into the game keys they play, and
 * how key names convert back to keys. The first test binds a few keys, translates a frame with one
 * press in it, and compares both the events and the held state that come out. The second covers
 * refused bindings and maps that hold nothing. The two small helpers reduce a frame to lists of
 * keys, so that a whole result can be compared at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "KeyMap.h"
#include "LogManager.h"

namespace {

using bw::Input::Key;

struct Case {
  const char *name;
  std::vector<std::pair<Key, Key>> bindings;  // game key, physical key
  Key pressed;
  std::vector<Key> gives;
};

// Keeps the order of the events and skips the other kinds, so the mouse click in the frame does
// not count.
std::vector<Key> pressedKeys(const bw::InputFrame &frame) {
  std::vector<Key> keys;
  for (const bw::InputEvent &event : frame.getEvents()) {
    if (event.kind == bw::InputEvent::KEY_PRESS) keys.push_back(static_cast<Key>(event.code));
  }
  return keys;
}

// Walks the key codes upwards, so the result is sorted by code whatever order the keys were set
// in.
std::vector<Key> heldKeys(const bw::InputFrame &frame) {
  std::vector<Key> keys;
  for (int i = 0; i < bw::Input::KEY_COUNT; i++) {
    if (frame.isKeyHeld(static_cast<Key>(i))) keys.push_back(static_cast<Key>(i));
  }
  return keys;
}

}  // namespace

TEST(KeyMap, APhysicalKeyGivesTheGameKeyItPlaysAndItselfUnlessThatIsAGameKeyMovedAway) {
  const Case cases[] = {
      {"no bindings", {}, Key::D, {Key::D}},
      {"a moved key, itself no game key", {{Key::D, Key::NUM6}}, Key::NUM6, {Key::D, Key::NUM6}},
      {"the key it moved from", {{Key::D, Key::NUM6}}, Key::D, {}},
      {"a key bound to itself", {{Key::W, Key::W}}, Key::W, {Key::W}},
      {"a game key moved onto another game key",
       {{Key::W, Key::E}, {Key::E, Key::R}},
       Key::E,
       {Key::W}},
      {"two keys swapped", {{Key::J, Key::L}, {Key::L, Key::J}}, Key::L, {Key::J}},
      {"the other of the swap", {{Key::J, Key::L}, {Key::L, Key::J}}, Key::J, {Key::L}},
      {"a key no binding names", {{Key::D, Key::NUM6}}, Key::SPACE, {Key::SPACE}},
      {"a key the engine does not know",
       {{Key::D, Key::NUM6}},
       Key::UNDEFINED_KEY,
       {Key::UNDEFINED_KEY}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    bw::KeyMap map;
    // Stops the test when a binding is refused, as the expectations below assume that the whole
    // list took effect.
    for (const auto &[game_key, physical] : c.bindings) ASSERT_EQ(map.bind(game_key, physical), 0);
    bw::InputFrame frame;
    frame.addEvent({bw::InputEvent::KEY_PRESS, c.pressed, bw::Position()});
    frame.addEvent({bw::InputEvent::MOUSE_CLICK, bw::MOUSE_LEFT, bw::Position(3, 4)});
    frame.setKeyHeld(c.pressed, true);
    frame.setButtonHeld(bw::MOUSE_RIGHT, true);
    const bw::InputFrame mapped = map.translate(frame);
    EXPECT_EQ(pressedKeys(mapped), c.gives);
    // Held keys follow the presses: with D bound to NUM6, holding NUM6 holds both D and NUM6. The
    // list is sorted because heldKeys reports in code order, and it is emptied for the undefined
    // key, which is never reported as held.
    std::vector<Key> held = c.gives;
    if (c.pressed == Key::UNDEFINED_KEY) held.clear();
    std::sort(held.begin(), held.end());
    EXPECT_EQ(heldKeys(mapped), held);
    ASSERT_FALSE(mapped.getEvents().empty());
    // The click was added after the key press, so it must still come last when the press becomes
    // two events or none.
    EXPECT_EQ(mapped.getEvents().back().kind, bw::InputEvent::MOUSE_CLICK);
    EXPECT_TRUE(mapped.isButtonHeld(bw::MOUSE_RIGHT));
  }
}

TEST(KeyMap, APhysicalKeyPlaysOneGameKeyOnlyAndAMapOfNothingChangesNothing) {
  bw::LogManager::getInstance().startUp();
  bw::KeyMap map;
  ASSERT_EQ(map.bind(Key::D, Key::NUM6), 0);
  EXPECT_EQ(map.bind(Key::A, Key::NUM6), -1) << "NUM6 already plays D";
  // The refused binding left A on its own key.
  EXPECT_EQ(map.physicalOf(Key::A), Key::A);
  EXPECT_EQ(map.boundTo(Key::NUM6), Key::D);
  EXPECT_EQ(map.bind(Key::D, Key::NUM6), 0) << "the same binding again is no conflict";
  EXPECT_EQ(map.bind(Key::D, Key::UNDEFINED_KEY), -1);
  // KEY_COUNT is one past the last key, so it is refused as a game key.
  EXPECT_EQ(map.bind(static_cast<Key>(bw::Input::KEY_COUNT), Key::A), -1);
  EXPECT_EQ(map.physicalOf(Key::D), Key::NUM6);

  // Every key pressed, released and held at once comes through an empty map as it was.
  bw::InputFrame all;
  for (int i = 0; i < bw::Input::KEY_COUNT; i++) {
    all.addEvent({bw::InputEvent::KEY_PRESS, i, bw::Position()});
    all.addEvent({bw::InputEvent::KEY_RELEASE, i, bw::Position()});
    all.setKeyHeld(static_cast<Key>(i), true);
  }
  EXPECT_EQ(bw::KeyMap().translate(all), all);
  // Must drop the binding of D to NUM6; otherwise the press of D would vanish and the frames would
  // differ.
  map.clear();
  EXPECT_EQ(map.translate(all), all);
  bw::LogManager::getInstance().shutDown();
}

TEST(KeyMap, EveryKeyHasANameThatGivesItBack) {
  for (int i = 0; i < bw::Input::KEY_COUNT; i++) {
    const Key key = static_cast<Key>(i);
    SCOPED_TRACE(bw::Input::keyName(key));
    EXPECT_FALSE(bw::Input::keyName(key).empty());
    EXPECT_EQ(bw::Input::keyNamed(bw::Input::keyName(key)), key);
  }
  EXPECT_EQ(bw::Input::keyName(Key::NUM0), "Num0");
  EXPECT_EQ(bw::Input::keyName(Key::LEFT_ARROW), "Left");
  EXPECT_EQ(bw::Input::keyName(Key::UNDEFINED_KEY), "");
  EXPECT_EQ(bw::Input::keyNamed("a"), Key::UNDEFINED_KEY);
  EXPECT_EQ(bw::Input::keyNamed(""), Key::UNDEFINED_KEY);
}
