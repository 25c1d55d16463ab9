/*
 * Holds a button, an action and a pointer position, each replaceable on its own, under the type
 * MOUSE_EVENT.
 */
#include "EventMouse.h"

namespace bw {

// Delegating runs the setType below too, so even an event with button and action still -1 is
// typed.
EventMouse::EventMouse()
    : EventMouse(UNDEFINED_MOUSE_BUTTON, UNDEFINED_MOUSE_ACTION, Position(0, 0)) {}

EventMouse::EventMouse(EventMouseButton button, EventMouseAction action, Position position)
    : mouse_button(button), mouse_action(action), mouse_position(position) {
  setType(MOUSE_EVENT);
}

void EventMouse::setMouseButton(EventMouseButton button) { mouse_button = button; }

EventMouseButton EventMouse::getMouseButton() const { return mouse_button; }

void EventMouse::setMouseAction(EventMouseAction action) { mouse_action = action; }

EventMouseAction EventMouse::getMouseAction() const { return mouse_action; }

// Passes the two coordinates on through setXY rather than assigning the Position whole.
void EventMouse::setMousePosition(Position position) {
  mouse_position.setXY(position.getX(), position.getY());
}

Position EventMouse::getMousePosition() const { return mouse_position; }

}  // namespace bw
