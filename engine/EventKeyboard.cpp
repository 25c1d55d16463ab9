/*
 * Pairs a key with what happened to it; the default constructor delegates with both undefined,
 * each -1.
 */
#include "EventKeyboard.h"

namespace bw {

EventKeyboard::EventKeyboard() : EventKeyboard(Input::UNDEFINED_KEY, UNDEFINED_KEYBOARD_ACTION) {}

EventKeyboard::EventKeyboard(Input::Key new_key, EventKeyboardAction new_action)
    : key(new_key), action(new_action) {
  // Event's constructor has already set UNDEFINED_EVENT, so this must replace it for handlers to
  // recognise the event.
  setType(KEYBOARD_EVENT);
}

void EventKeyboard::setKey(Input::Key new_key) { key = new_key; }

Input::Key EventKeyboard::getKey() const { return key; }

void EventKeyboard::setAction(EventKeyboardAction new_action) { action = new_action; }

EventKeyboardAction EventKeyboard::getAction() const { return action; }

}  // namespace bw
