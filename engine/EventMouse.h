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
  EventMouse(EventMouseButton button, EventMouseAction action, Position position);

  void setMouseButton(EventMouseButton button);
  EventMouseButton getMouseButton() const;
  void setMouseAction(EventMouseAction action);
  EventMouseAction getMouseAction() const;
  void setMousePosition(Position position);
  Position getMousePosition() const;

 private:
  EventMouseButton mouse_button;
  EventMouseAction mouse_action;
  Position mouse_position;
};

}  // namespace bw

#endif
