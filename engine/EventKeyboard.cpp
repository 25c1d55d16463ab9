/*
 * Translates keys to and from their text names through one table indexed by key value, and
 * implements the keyboard event, a plain holder of a key and an action.
 */
#include "EventKeyboard.h"

namespace bw {

namespace {

// Each key's name, at the index of its value.
const char *const KEY_NAMES[] = {
    "Space",  "Enter", "Escape", "Tab",    "Left",  "Right", "Up",       "Down",     "Pause",
    "Dash",   "Equal", "Tilde",  "Period", "Comma", "Slash", "LControl", "RControl", "LShift",
    "RShift", "F1",    "F2",     "F3",     "F4",    "F5",    "F6",       "F7",       "F8",
    "F9",     "F10",   "F11",    "F12",    "A",     "B",     "C",        "D",        "E",
    "F",      "G",     "H",      "I",      "J",     "K",     "L",        "M",        "N",
    "O",      "P",     "Q",      "R",      "S",     "T",     "U",        "V",        "W",
    "X",      "Y",     "Z",      "Num1",   "Num2",  "Num3",  "Num4",     "Num5",     "Num6",
    "Num7",   "Num8",  "Num9",   "Num0",
};
// Catches a missing or extra name, but not two swapped ones: the order must still match the enum,
// as with "A" at index 31 for key A.
static_assert(sizeof(KEY_NAMES) / sizeof(KEY_NAMES[0]) == Input::KEY_COUNT, "a name per key");

}  // namespace

std::string Input::keyName(Key key) {
  // UNDEFINED_KEY is -1 and would read before the table; a cast int could also lie past its end.
  if (key < 0 || key >= KEY_COUNT) return "";
  return KEY_NAMES[key];
}

Input::Key Input::keyNamed(const std::string &name) {
  for (int i = 0; i < KEY_COUNT; i++) {
    if (name == KEY_NAMES[i]) return static_cast<Key>(i);
  }
  return UNDEFINED_KEY;
}

// Delegates, so that the type string is set here too.
EventKeyboard::EventKeyboard() : EventKeyboard(Input::UNDEFINED_KEY, UNDEFINED_KEYBOARD_ACTION) {}

EventKeyboard::EventKeyboard(Input::Key new_key, EventKeyboardAction new_action)
    : key(new_key), action(new_action) {
  setType(KEYBOARD_EVENT);
}

void EventKeyboard::setKey(Input::Key new_key) { key = new_key; }

Input::Key EventKeyboard::getKey() const { return key; }

void EventKeyboard::setAction(EventKeyboardAction new_action) { action = new_action; }

EventKeyboardAction EventKeyboard::getAction() const { return action; }

}  // namespace bw
