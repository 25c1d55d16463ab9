#ifndef BW_INPUT_MANAGER_H
#define BW_INPUT_MANAGER_H

#include <SFML/Window/Keyboard.hpp>
#include <SFML/Window/Mouse.hpp>
#include <bitset>

#include "EventKeyboard.h"
#include "EventMouse.h"
#include "InputFrame.h"
#include "Manager.h"

namespace bw {

/// Turns the window's events and the polled keyboard and mouse into engine events
/// sent to every object, once per frame. Only the window with the keyboard focus gets
/// input; a close request from the window manager is input too, whatever has the focus.
class InputManager : public Manager {
 public:
  /// The one input manager of the program.
  static InputManager &getInstance();

  /// Needs the graphics manager started; turns key repeat off. A headless graphics
  /// manager has no window, and then there is no input to read.
  int startUp() override;
  /// Stops reading the window.
  void shutDown() override;

  /// Reads this frame's input from the window, sends it and gives it.
  InputFrame getInput();
  /// This frame's input from the window: its key and mouse events and close requests in
  /// order, then the keys and buttons held. Empty without a window.
  InputFrame readWindow();
  /// Sends a frame's input to every object: its key and mouse events in order, then a held-key
  /// event per held key in key order, then a held-button event per held button (left, middle,
  /// right).
  void sendFrame(const InputFrame &frame) const;

 private:
  using KeySet = std::bitset<Input::NUM0 + 1>;

  InputManager();
  /// Takes the queued window events into the frame; key and mouse events only when focused.
  void readWindowEvents(sf::Window &window, bool focused, InputFrame &frame);
  /// Marks each polled key that is down as held, except keys held since before the window
  /// had the focus.
  void pollKeyboard(InputFrame &frame);
  static void pollMouse(InputFrame &frame);

  bool had_focus;
  /// Keys that may have gone down while another window had the focus: not reported as
  /// held until they are seen up or pressed again in this window.
  KeySet keys_held_from_before;
};

/// The engine key of an SFML key; UNDEFINED_KEY for every key the engine does not know.
Input::Key sfKeyToBwKey(sf::Keyboard::Key key);
/// The engine button of an SFML button; UNDEFINED_MOUSE_BUTTON for the extra buttons.
EventMouseButton sfMouseButtonToBwMouseButton(sf::Mouse::Button button);

}  // namespace bw

#endif
