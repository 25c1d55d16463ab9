#ifndef BW_INPUT_MANAGER_H
#define BW_INPUT_MANAGER_H

#include <SFML/Window/Event.hpp>
#include <SFML/Window/Keyboard.hpp>
#include <SFML/Window/Mouse.hpp>
#include <bitset>
#include <functional>

#include "EventKeyboard.h"
#include "EventMouse.h"
#include "InputFrame.h"
#include "KeyMap.h"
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

  /// The keys the player chose: every frame read from the window is translated by the map
  /// into the game's keys. An empty map (the default) leaves the keys as they are.
  void setKeyMap(const KeyMap &map);
  /// The map frames are translated by.
  const KeyMap &getKeyMap() const;
  /// Called with the new state after F11 or Alt+Enter switched the window between full screen
  /// and a window; neither key, nor the Enter held after Alt+Enter, then reaches the frame.
  /// Unset (the default), F11 and Alt+Enter are keys like any other.
  void setFullscreenSwitch(std::function<void(bool fullscreen)> switched);
  /// Keys held now are not reported as held until they are seen up or pressed again (a
  /// screen outside the game that took them has closed).
  void ignoreHeldKeys();
  /// When set, a press of this key goes into the frame in which the window loses the keyboard
  /// focus, unless the game is paused already (so that a pause key pauses it); UNDEFINED_KEY
  /// (the default) for none.
  void setFocusLossKey(Input::Key key);

 private:
  using KeySet = std::bitset<Input::NUM0 + 1>;

  InputManager();
  /// Takes the queued window events into the frame; key and mouse events only when focused.
  void readWindowEvents(sf::Window &window, bool focused, InputFrame &frame);
  /// Marks each polled key that is down as held, except keys held since before the window
  /// had the focus.
  void pollKeyboard(InputFrame &frame);
  static void pollMouse(InputFrame &frame);

  /// Switches full screen for F11 or Alt+Enter when a switch is set; true when it did.
  bool switchFullscreen(const sf::Event::KeyEvent &key);

  bool had_focus;
  KeyMap key_map;
  std::function<void(bool)> fullscreen_switched;
  Input::Key focus_loss_key;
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
