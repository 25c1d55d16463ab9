#ifndef BW_INPUT_MANAGER_H
#define BW_INPUT_MANAGER_H

#include <SFML/Window/Keyboard.hpp>
#include <SFML/Window/Mouse.hpp>
#include <bitset>

#include "EventKeyboard.h"
#include "EventMouse.h"
#include "Manager.h"

namespace bw {

/// Turns the window's events and the polled keyboard and mouse into engine events
/// sent to every object, once per frame. Only the window with the keyboard focus gets
/// input; a close request from the window manager ends the game.
class InputManager : public Manager {
 public:
  static InputManager &getInstance();

  /// Needs the graphics manager started; turns key repeat off.
  int startUp() override;
  void shutDown() override;

  void getInput();

 private:
  using KeySet = std::bitset<Input::NUM0 + 1>;

  InputManager();
  /// Sends the queued window events; key and mouse events only when focused.
  void dispatchWindowEvents(sf::Window &window, bool focused);
  /// Sends a held-key event for each polled key that is down, except keys held since
  /// before the window had the focus.
  void pollKeyboard();
  void pollMouse() const;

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
