#ifndef BW_INPUT_FRAME_H
#define BW_INPUT_FRAME_H

#include <bitset>
#include <vector>

#include "EventKeyboard.h"
#include "EventMouse.h"
#include "Position.h"

namespace bw {

/// A key press or release, a click, a pointer move or a request to close the window, as the
/// window reported it.
struct InputEvent {
  /// What happened.
  enum Kind : int { KEY_PRESS, KEY_RELEASE, MOUSE_CLICK, MOUSE_MOVE, WINDOW_CLOSE };
  /// What happened.
  Kind kind;
  /// The key of a key event, the button of a click; unused for a move or a close request.
  int code;
  /// Window pixels of a click or a move.
  Position position;

  /// Same kind, code and position.
  bool operator==(const InputEvent &other) const;
};

/// Everything the objects are told of the keyboard and mouse in one frame: the window's
/// events in order, then the keys and buttons held. It comes from the window, a replay
/// file or a peer alike, and the objects cannot tell which.
class InputFrame {
 public:
  /// More window events than this in one frame are dropped, so a frame stays bounded.
  static const int MAX_EVENTS = 256;
  /// Held keys are the engine keys; the three buttons follow them.
  static const int HELD_COUNT = Input::NUM0 + 1 + 3;
  /// One bit per key or button, set while it is held.
  using HeldSet = std::bitset<HELD_COUNT>;

  /// Adds an event unless the frame is full; false when it was dropped.
  bool addEvent(const InputEvent &event);
  /// The window's events in the order they came.
  const std::vector<InputEvent> &getEvents() const;
  /// Forgets the events, keeping what is held.
  void clearEvents();

  /// Marks the key held or not.
  void setKeyHeld(Input::Key key, bool held);
  /// Whether the key is held.
  bool isKeyHeld(Input::Key key) const;
  /// Marks the mouse button held or not.
  void setButtonHeld(EventMouseButton button, bool held);
  /// Whether the mouse button is held.
  bool isButtonHeld(EventMouseButton button) const;
  /// Every key and button held, as bits.
  const HeldSet &getHeld() const;
  /// Sets every key and button held at once.
  void setHeld(const HeldSet &held);

  /// Whether a press of the key is among the events.
  bool hasKeyPress(Input::Key key) const;
  /// Adds a request to close the window unless the frame has one; in a full frame it takes
  /// the last event's place, since the game ends after this frame anyway.
  void addCloseRequest();
  /// Whether the window was asked to close: the game ends after this frame.
  bool hasCloseRequest() const;
  /// Whether the player asks to stop: Escape pressed, or the window asked to close.
  bool asksToQuit() const;

  /// The same events in the same order, and the same held.
  bool operator==(const InputFrame &other) const;
  /// Not the same frame of input.
  bool operator!=(const InputFrame &other) const;

 private:
  std::vector<InputEvent> events;
  HeldSet held;
};

/// The index of a mouse button in the held set; -1 for an undefined button.
int heldIndexOfButton(EventMouseButton button);

}  // namespace bw

#endif
