#include "EventKeyboard.h"

namespace bw {

EventKeyboard::EventKeyboard() : EventKeyboard(Input::UNDEFINED_KEY, UNDEFINED_KEYBOARD_ACTION) {}

EventKeyboard::EventKeyboard(Input::Key key, EventKeyboardAction action) : key(key), action(action) {
  setType(KEYBOARD_EVENT);
}

void EventKeyboard::setKey(Input::Key key) {
  this->key = key;
}

Input::Key EventKeyboard::getKey() const {
  return key;
}

void EventKeyboard::setAction(EventKeyboardAction action) {
  this->action = action;
}

EventKeyboardAction EventKeyboard::getAction() const {
  return action;
}

}  // namespace bw
