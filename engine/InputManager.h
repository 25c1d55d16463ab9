#ifndef BW_INPUT_MANAGER_H
#define BW_INPUT_MANAGER_H

#include <SFML/Window/Keyboard.hpp>
#include <SFML/Window/Mouse.hpp>

#include "EventKeyboard.h"
#include "EventMouse.h"
#include "Manager.h"

namespace bw {

/// Turns the window's events and the polled keyboard and mouse into engine events
/// sent to every object, once per frame.
class InputManager : public Manager {
 public:
  static InputManager &getInstance();

  /// Needs the graphics manager started; turns key repeat off.
  int startUp() override;
  void shutDown() override;

  void getInput();

 private:
  InputManager();
};

/// The engine key of an SFML key; UNDEFINED_KEY for every key the engine does not know.
Input::Key sfKeyToBwKey(sf::Keyboard::Key key);
/// The engine button of an SFML button; UNDEFINED_MOUSE_BUTTON for the extra buttons.
EventMouseButton sfMouseButtonToBwMouseButton(sf::Mouse::Button button);

}  // namespace bw

#endif
