/*
 * Stores one frame of input as an ordered, bounded list of events plus a bitset of what is held,
 * the form in which input is compared and passed on. Keys and mouse buttons share the bitset, with
 * the button bits placed after the last key by heldIndexOfButton. Events and held bits are
 * independent: adding a press sets no bit, and clearing the events clears none.
 */
#include "InputFrame.h"

namespace bw {

bool InputEvent::operator==(const InputEvent &other) const {
  // Position counts for key events too, so unused fields need the same filler for two events to be
  // equal.
  return kind == other.kind && code == other.code && position.getX() == other.position.getX() &&
         position.getY() == other.position.getY();
}

bool InputFrame::addEvent(const InputEvent &event) {
  if (static_cast<int>(events.size()) >= MAX_EVENTS) return false;
  events.push_back(event);
  return true;
}

const std::vector<InputEvent> &InputFrame::getEvents() const { return events; }

void InputFrame::clearEvents() { events.clear(); }

void InputFrame::setKeyHeld(Input::Key key, bool is_held) {
  // Without the upper bound, key NUM0 + 1 would set a mouse button's bit.
  if (key < 0 || key > Input::NUM0) return;
  held.set(key, is_held);
}

bool InputFrame::isKeyHeld(Input::Key key) const {
  return key >= 0 && key <= Input::NUM0 && held.test(key);
}

int heldIndexOfButton(EventMouseButton button) {
  if (button < MOUSE_LEFT || button > MOUSE_MIDDLE) return -1;
  return Input::NUM0 + 1 + button;
}

void InputFrame::setButtonHeld(EventMouseButton button, bool is_held) {
  const int index = heldIndexOfButton(button);
  if (index >= 0) held.set(index, is_held);
}

bool InputFrame::isButtonHeld(EventMouseButton button) const {
  const int index = heldIndexOfButton(button);
  return index >= 0 && held.test(index);
}

const InputFrame::HeldSet &InputFrame::getHeld() const { return held; }

void InputFrame::setHeld(const HeldSet &new_held) { held = new_held; }

bool InputFrame::hasKeyPress(Input::Key key) const {
  for (const InputEvent &event : events) {
    if (event.kind == InputEvent::KEY_PRESS && event.code == key) return true;
  }
  return false;
}

void InputFrame::addCloseRequest() {
  if (hasCloseRequest()) return;
  const InputEvent close{InputEvent::WINDOW_CLOSE, UNDEFINED_MOUSE_BUTTON, Position()};
  // addEvent fails only with 256 events stored, so back() exists.
  if (!addEvent(close)) events.back() = close;
}

bool InputFrame::hasCloseRequest() const {
  for (const InputEvent &event : events) {
    if (event.kind == InputEvent::WINDOW_CLOSE) return true;
  }
  return false;
}

bool InputFrame::asksToQuit() const { return hasKeyPress(Input::ESCAPE) || hasCloseRequest(); }

bool InputFrame::operator==(const InputFrame &other) const {
  return events == other.events && held == other.held;
}

bool InputFrame::operator!=(const InputFrame &other) const { return !(*this == other); }

}  // namespace bw
