/*
 * Rewrites or filters the keys of one input frame, building a new frame and leaving the given one
 * as it was. Key events and held keys are treated separately but by the same rule, so that a
 * frame's presses and its held state agree. Other events and the held state of the three mouse
 * buttons are copied across.
 */
#include "KeySets.h"

#include <algorithm>

namespace {

using bw::Input::Key;

// Matches by position: a key at index i of either pirate's table becomes the key at index i of the
// player's table, and the first match wins.
Key toPlayer(Key key, int player) {
  const PirateKeys &first = PirateKeys::of(1);
  const PirateKeys &second = PirateKeys::of(2);
  const PirateKeys &to = PirateKeys::of(player);
  for (int i = 0; i < PirateKeys::COUNT; i++) {
    if (key == first.at(i) || key == second.at(i)) return to.at(i);
  }
  return key;
}

bool isKeyEvent(const bw::InputEvent &event) {
  return event.kind == bw::InputEvent::KEY_PRESS || event.kind == bw::InputEvent::KEY_RELEASE;
}

}  // namespace

bw::InputFrame toPlayerKeys(const bw::InputFrame &frame, int player) {
  bw::InputFrame mapped;
  for (bw::InputEvent event : frame.getEvents()) {
    if (isKeyEvent(event)) event.code = toPlayer(static_cast<Key>(event.code), player);
    mapped.addEvent(event);
  }
  // Writes only the held keys, because two keys can map to one: writing false for a released key
  // could undo its held counterpart.
  for (int key = 0; key <= Key::NUM0; key++) {
    if (frame.isKeyHeld(static_cast<Key>(key)))
      mapped.setKeyHeld(toPlayer(static_cast<Key>(key), player), true);
  }
  for (bw::EventMouseButton button : {bw::MOUSE_LEFT, bw::MOUSE_RIGHT, bw::MOUSE_MIDDLE}) {
    mapped.setButtonHeld(button, frame.isButtonHeld(button));
  }
  return mapped;
}

PlayerKeys playerKeys(int player) {
  const PirateKeys &own = PirateKeys::of(player);
  return {own.jump, own.left, own.right,   own.stab,   own.shoot,
          Key::Q,   Key::U,   Key::ESCAPE, Key::PAUSE, Key::F1};
}

bw::InputFrame limitToPlayerKeys(const bw::InputFrame &frame, int player) {
  const PlayerKeys allowed = playerKeys(player);
  const auto isAllowed = [&allowed](int code) {
    return std::find(allowed.begin(), allowed.end(), code) != allowed.end();
  };
  bw::InputFrame limited;
  for (const bw::InputEvent &event : frame.getEvents()) {
    if (!isKeyEvent(event) || isAllowed(event.code)) limited.addEvent(event);
  }
  for (Key key : allowed) limited.setKeyHeld(key, frame.isKeyHeld(key));
  for (bw::EventMouseButton button : {bw::MOUSE_LEFT, bw::MOUSE_RIGHT, bw::MOUSE_MIDDLE}) {
    limited.setButtonHeld(button, frame.isButtonHeld(button));
  }
  return limited;
}
