#ifndef BW_EVENT_KEYBOARD_H
#define BW_EVENT_KEYBOARD_H

#include <string>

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

/// How many engine keys there are: every key from SPACE to NUM0.
const int KEY_COUNT = NUM0 + 1;

/// The key's name as players and settings files write it: "A" to "Z", "Num0" to "Num9",
/// "F1" to "F12", "Space", "Enter", "Escape", "Tab", "Left", "Right", "Up", "Down", "Pause",
/// "Dash", "Equal", "Tilde", "Period", "Comma", "Slash", "LControl", "RControl", "LShift",
/// "RShift"; empty for UNDEFINED_KEY or any value outside the keys.
std::string keyName(Key key);
/// The key of a name as keyName gives it (case and all); UNDEFINED_KEY for any other text.
Key keyNamed(const std::string &name);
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
