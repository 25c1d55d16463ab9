#include "KeySets.h"

namespace {

using bw::Input::Key;

// Jump, left, right, stab, shoot.
const Key FIRST_KEYS[] = {Key::W, Key::A, Key::D, Key::E, Key::R};
const Key SECOND_KEYS[] = {Key::I, Key::J, Key::L, Key::O, Key::P};
const int KEYS_PER_PLAYER = 5;

Key toPlayer(Key key, int player) {
  const Key *to = player == 1 ? FIRST_KEYS : SECOND_KEYS;
  for (int i = 0; i < KEYS_PER_PLAYER; i++) {
    if (key == FIRST_KEYS[i] || key == SECOND_KEYS[i]) return to[i];
  }
  return key;
}

}  // namespace

bw::InputFrame toPlayerKeys(const bw::InputFrame &frame, int player) {
  bw::InputFrame mapped;
  for (bw::InputEvent event : frame.getEvents()) {
    if (event.kind == bw::InputEvent::KEY_PRESS || event.kind == bw::InputEvent::KEY_RELEASE) {
      event.code = toPlayer(static_cast<Key>(event.code), player);
    }
    mapped.addEvent(event);
  }
  for (int key = 0; key <= Key::NUM0; key++) {
    if (frame.isKeyHeld(static_cast<Key>(key)))
      mapped.setKeyHeld(toPlayer(static_cast<Key>(key), player), true);
  }
  for (bw::EventMouseButton button : {bw::MOUSE_LEFT, bw::MOUSE_RIGHT, bw::MOUSE_MIDDLE}) {
    mapped.setButtonHeld(button, frame.isButtonHeld(button));
  }
  return mapped;
}
