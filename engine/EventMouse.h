#ifndef BW_EVENT_MOUSE_H
#define BW_EVENT_MOUSE_H

#include "Event.h"
#include "Position.h"

namespace bw {

const std::string MOUSE_EVENT = "bw::mouse";

enum EventMouseButton : int {
  UNDEFINED_MOUSE_BUTTON = -1,
  MOUSE_LEFT,
  MOUSE_RIGHT,
  MOUSE_MIDDLE,
};

enum EventMouseAction : int {
  UNDEFINED_MOUSE_ACTION = -1,
  CLICKED,
  PRESSED,
  MOVED,
};

/// A button was clicked or is held, or the pointer moved; positions are window pixels.
class EventMouse : public Event {
 public:
  EventMouse();
  /// A button, what it did, and where the pointer was.
  EventMouse(EventMouseButton button, EventMouseAction action, Position position);

  /// Sets the button.
  void setMouseButton(EventMouseButton button);
  /// The button.
  EventMouseButton getMouseButton() const;
  /// Sets what the mouse did.
  void setMouseAction(EventMouseAction action);
  /// What the mouse did: clicked or moved.
  EventMouseAction getMouseAction() const;
  /// Sets where the pointer was.
  void setMousePosition(Position position);
  /// Where the pointer was, in window pixels.
  Position getMousePosition() const;

 private:
  EventMouseButton mouse_button;
  EventMouseAction mouse_action;
  Position mouse_position;
};

}  // namespace bw

#endif
