/*
 * Maps the keys a player presses to the game keys they stand for. physical_of is indexed by game
 * key, so physicalOf is a direct lookup while boundTo searches it backwards. translate builds a
 * new frame from an untouched source, taking each key through keysOf.
 */
#include "KeyMap.h"

#include "LogManager.h"

namespace bw {

namespace {

bool isKey(Input::Key key) { return key >= 0 && key < Input::KEY_COUNT; }

bool isKeyEvent(const InputEvent &event) {
  return event.kind == InputEvent::KEY_PRESS || event.kind == InputEvent::KEY_RELEASE;
}

}  // namespace

KeyMap::KeyMap() { clear(); }

int KeyMap::bind(Input::Key game_key, Input::Key physical) {
  if (!isKey(game_key) || !isKey(physical)) {
    LogManager::getInstance().writeLog("KeyMap: cannot bind %d to %d: not an engine key", game_key,
                                       physical);
    return -1;
  }
  // No physical key may play two game keys, so boundTo has at most one match to find. Binding the
  // same pair again, or giving a game key a new physical key, is allowed.
  const Input::Key taken = boundTo(physical);
  if (taken != Input::UNDEFINED_KEY && taken != game_key) {
    LogManager::getInstance().writeLog("KeyMap: %s already plays %s", keyName(physical).c_str(),
                                       keyName(taken).c_str());
    return -1;
  }
  physical_of[game_key] = physical;
  return 0;
}

void KeyMap::clear() { physical_of.fill(Input::UNDEFINED_KEY); }

Input::Key KeyMap::physicalOf(Input::Key game_key) const {
  if (!isKey(game_key) || physical_of[game_key] == Input::UNDEFINED_KEY) return game_key;
  return physical_of[game_key];
}

Input::Key KeyMap::boundTo(Input::Key physical) const {
  if (!isKey(physical)) return Input::UNDEFINED_KEY;
  for (int i = 0; i < Input::KEY_COUNT; i++) {
    if (physical_of[i] == physical) return static_cast<Input::Key>(i);
  }
  return Input::UNDEFINED_KEY;
}

std::array<Input::Key, 2> KeyMap::keysOf(Input::Key physical) const {
  if (!isKey(physical)) return {physical, Input::UNDEFINED_KEY};
  const Input::Key bound = boundTo(physical);
  // Example: after binding Left to A, A gives Left and A, and the Left key gives nothing. If game
  // key A is bound to B as well, A gives only Left.
  const bool itself = physical_of[physical] == Input::UNDEFINED_KEY;
  if (bound == Input::UNDEFINED_KEY)
    return {itself ? physical : Input::UNDEFINED_KEY, Input::UNDEFINED_KEY};
  return {bound, itself && bound != physical ? physical : Input::UNDEFINED_KEY};
}

InputFrame KeyMap::translate(const InputFrame &frame) const {
  // A separate result keeps swapped keys from being mapped twice.
  InputFrame mapped;
  for (const InputEvent &event : frame.getEvents()) {
    if (!isKeyEvent(event) || !isKey(static_cast<Input::Key>(event.code))) {
      mapped.addEvent(event);
      continue;
    }
    for (const Input::Key key : keysOf(static_cast<Input::Key>(event.code))) {
      // A key that gives nothing drops its event here.
      if (key == Input::UNDEFINED_KEY) continue;
      InputEvent game_event = event;
      game_event.code = key;
      mapped.addEvent(game_event);
    }
  }
  for (int i = 0; i < Input::KEY_COUNT; i++) {
    if (!frame.isKeyHeld(static_cast<Input::Key>(i))) continue;
    for (const Input::Key key : keysOf(static_cast<Input::Key>(i))) {
      if (key != Input::UNDEFINED_KEY) mapped.setKeyHeld(key, true);
    }
  }
  for (const EventMouseButton button : {MOUSE_LEFT, MOUSE_RIGHT, MOUSE_MIDDLE}) {
    mapped.setButtonHeld(button, frame.isButtonHeld(button));
  }
  return mapped;
}

}  // namespace bw
