#ifndef BW_EVENT_KEYBOARD_H
#define BW_EVENT_KEYBOARD_H

#include "Event.h"

namespace bw {

const std::string KEYBOARD_EVENT = "bw::keyboard";

namespace Input {
/// The engine's keys; every other key is UNDEFINED_KEY.
// Grouped as on a keyboard, in the order of their values.
// clang-format off
enum Key : int {
  UNDEFINED_KEY = -1,
  SPACE, RETURN, ESCAPE, TAB, LEFT_ARROW, RIGHT_ARROW, UP_ARROW, DOWN_ARROW,
  PAUSE, DASH, EQUAL, TILDE, PERIOD, COMMA, SLASH,
  LEFT_CONTROL, RIGHT_CONTROL, LEFT_SHIFT, RIGHT_SHIFT,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  NUM1, NUM2, NUM3, NUM4, NUM5, NUM6, NUM7, NUM8, NUM9, NUM0,
};
// clang-format on
}  // namespace Input

enum EventKeyboardAction : int {
  UNDEFINED_KEYBOARD_ACTION = -1,
  KEY_PRESSED,
  KEY_RELEASED,
  KEY_DOWN,
};

/// A key went down, came up, or is being held.
class EventKeyboard : public Event {
 public:
  EventKeyboard();
  /// A key and what happened to it.
  EventKeyboard(Input::Key key, EventKeyboardAction action);

  /// Sets the key.
  void setKey(Input::Key key);
  /// The key; UNDEFINED_KEY for one the engine does not know.
  Input::Key getKey() const;
  /// Sets what happened to the key.
  void setAction(EventKeyboardAction action);
  /// Pressed, released, or held down this frame.
  EventKeyboardAction getAction() const;

 private:
  Input::Key key;
  EventKeyboardAction action;
};

}  // namespace bw

#endif
