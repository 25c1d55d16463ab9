/*
 * Reads the window once per frame into an InputFrame and turns that frame into events for the
 * objects. In getInput, readWindow drains the window's queue, polls the devices and translates the
 * result through the key map; sendFrame then sends it out. sendFrame works from the frame alone,
 * so a frame from elsewhere takes the same path. had_focus and keys_held_from_before carry over
 * between frames and keep keys pressed for another window from showing up as held. The graphics
 * manager must be started before startUp, and getInput gives an empty frame until startUp has
 * succeeded.
 */
#include "InputManager.h"

#include <SFML/Graphics.hpp>
#include <utility>

#include "GameManager.h"
#include "GraphicsManager.h"
#include "LogManager.h"

namespace bw {

namespace {

// The SFML keys the engine knows, at the index of their engine value; polled every frame.
const sf::Keyboard::Key polled_keys[] = {
    sf::Keyboard::Space,    sf::Keyboard::Enter,  sf::Keyboard::Escape, sf::Keyboard::Tab,
    sf::Keyboard::Left,     sf::Keyboard::Right,  sf::Keyboard::Up,     sf::Keyboard::Down,
    sf::Keyboard::Pause,    sf::Keyboard::Hyphen, sf::Keyboard::Equal,  sf::Keyboard::Tilde,
    sf::Keyboard::Period,   sf::Keyboard::Comma,  sf::Keyboard::Slash,  sf::Keyboard::LControl,
    sf::Keyboard::RControl, sf::Keyboard::LShift, sf::Keyboard::RShift, sf::Keyboard::F1,
    sf::Keyboard::F2,       sf::Keyboard::F3,     sf::Keyboard::F4,     sf::Keyboard::F5,
    sf::Keyboard::F6,       sf::Keyboard::F7,     sf::Keyboard::F8,     sf::Keyboard::F9,
    sf::Keyboard::F10,      sf::Keyboard::F11,    sf::Keyboard::F12,    sf::Keyboard::A,
    sf::Keyboard::B,        sf::Keyboard::C,      sf::Keyboard::D,      sf::Keyboard::E,
    sf::Keyboard::F,        sf::Keyboard::G,      sf::Keyboard::H,      sf::Keyboard::I,
    sf::Keyboard::J,        sf::Keyboard::K,      sf::Keyboard::L,      sf::Keyboard::M,
    sf::Keyboard::N,        sf::Keyboard::O,      sf::Keyboard::P,      sf::Keyboard::Q,
    sf::Keyboard::R,        sf::Keyboard::S,      sf::Keyboard::T,      sf::Keyboard::U,
    sf::Keyboard::V,        sf::Keyboard::W,      sf::Keyboard::X,      sf::Keyboard::Y,
    sf::Keyboard::Z,        sf::Keyboard::Num1,   sf::Keyboard::Num2,   sf::Keyboard::Num3,
    sf::Keyboard::Num4,     sf::Keyboard::Num5,   sf::Keyboard::Num6,   sf::Keyboard::Num7,
    sf::Keyboard::Num8,     sf::Keyboard::Num9,   sf::Keyboard::Num0,
};

const int POLLED_KEY_COUNT = sizeof(polled_keys) / sizeof(polled_keys[0]);
// This checks the count only. The order matters as much, since an index is cast straight to
// Input::Key, so a new key goes at the same place in both lists.
static_assert(POLLED_KEY_COUNT == Input::NUM0 + 1, "one polled key per engine key");

// Held buttons are reported in this order.
const sf::Mouse::Button polled_buttons[] = {sf::Mouse::Left, sf::Mouse::Middle, sf::Mouse::Right};

}  // namespace

Input::Key sfKeyToBwKey(sf::Keyboard::Key key) {
  for (int i = 0; i < POLLED_KEY_COUNT; i++) {
    if (polled_keys[i] == key) {
      return static_cast<Input::Key>(i);
    }
  }
  return Input::UNDEFINED_KEY;
}

EventMouseButton sfMouseButtonToBwMouseButton(sf::Mouse::Button button) {
  switch (button) {
    case sf::Mouse::Left:
      return MOUSE_LEFT;
    case sf::Mouse::Right:
      return MOUSE_RIGHT;
    case sf::Mouse::Middle:
      return MOUSE_MIDDLE;
    default:
      return UNDEFINED_MOUSE_BUTTON;
  }
}

InputManager::InputManager() : had_focus(false), focus_loss_key(Input::UNDEFINED_KEY) {
  setType("InputManager");
}

InputManager &InputManager::getInstance() {
  static InputManager input_manager;
  return input_manager;
}

int InputManager::startUp() {
  GraphicsManager &graphics_manager = GraphicsManager::getInstance();
  const bool has_window = graphics_manager.getWindow() != nullptr;
  if (!graphics_manager.isStarted() || (!has_window && !graphics_manager.isHeadless())) {
    LogManager::getInstance().writeLog(
        "InputManager can't start without GraphicsManager already started!");
    return -1;
  }
  // With repeat on, a key kept down would give new KeyPressed events, and each would enter the
  // frame as another press.
  if (has_window) graphics_manager.getWindow()->setKeyRepeatEnabled(false);
  // The first focused frame then counts as gaining the focus, so a key already down at start is
  // not reported as held.
  had_focus = false;
  return Manager::startUp();
}

void InputManager::shutDown() { Manager::shutDown(); }

InputFrame InputManager::getInput() {
  if (!isStarted()) {
    LogManager::getInstance().writeLog("InputManager can't get input without being started!");
    return InputFrame();
  }
  InputFrame frame = readWindow();
  sendFrame(frame);
  return frame;
}

InputFrame InputManager::readWindow() {
  InputFrame frame;
  sf::RenderWindow *window = GraphicsManager::getInstance().getWindow();
  if (window == nullptr) {
    if (!GraphicsManager::getInstance().isHeadless()) {
      // The graphics manager was shut down after this manager started.
      LogManager::getInstance().writeLog("InputManager can't get input without a window!");
    }
    return frame;
  }

  const bool focused = window->hasFocus();
  if (focused && !had_focus) {
    // Every bit is set without asking which keys are down; pollKeyboard clears the bits of keys
    // that are up later in this same call.
    keys_held_from_before.set();
  }
  // had_focus limits this to the one frame in which the focus goes. The press is added before
  // translation, so focus_loss_key is treated as a physical key.
  if (!focused && had_focus && focus_loss_key != Input::UNDEFINED_KEY &&
      !GameManager::getInstance().isPaused()) {
    frame.addEvent({InputEvent::KEY_PRESS, focus_loss_key, Position()});
  }
  had_focus = focused;
  // Events come before polling because a KeyPressed event clears the key's bit in
  // keys_held_from_before, which lets pollKeyboard report it as held in this same frame.
  readWindowEvents(*window, focused, frame);
  if (focused) {
    pollKeyboard(frame);
    pollMouse(frame);
  }
  // Another program has the keyboard when unfocused: its keys and the pointer are not ours.
  return key_map.translate(frame);
}

// Uses the codes as they stand, already in game keys; translating here would map a frame from
// readWindow twice.
void InputManager::sendFrame(const InputFrame &frame) const {
  for (const InputEvent &event : frame.getEvents()) {
    switch (event.kind) {
      case InputEvent::KEY_PRESS:
      case InputEvent::KEY_RELEASE: {
        const EventKeyboard keyboard(
            static_cast<Input::Key>(event.code),
            event.kind == InputEvent::KEY_PRESS ? KEY_PRESSED : KEY_RELEASED);
        onEvent(&keyboard);
        break;
      }
      case InputEvent::MOUSE_CLICK:
      case InputEvent::MOUSE_MOVE: {
        const bool click = event.kind == InputEvent::MOUSE_CLICK;
        const EventMouse mouse(
            click ? static_cast<EventMouseButton>(event.code) : UNDEFINED_MOUSE_BUTTON,
            click ? CLICKED : MOVED, event.position);
        onEvent(&mouse);
        break;
      }
      case InputEvent::WINDOW_CLOSE:
        // Not the objects' business: the game manager ends the game after this frame.
        break;
    }
  }
  for (int i = 0; i < POLLED_KEY_COUNT; i++) {
    if (frame.isKeyHeld(static_cast<Input::Key>(i))) {
      const EventKeyboard keyboard(static_cast<Input::Key>(i), KEY_DOWN);
      onEvent(&keyboard);
    }
  }
  for (const sf::Mouse::Button button : polled_buttons) {
    const EventMouseButton bw_button = sfMouseButtonToBwMouseButton(button);
    if (frame.isButtonHeld(bw_button)) {
      // The frame keeps no pointer position for a held button, so (0, 0) is a filler.
      const EventMouse mouse(bw_button, PRESSED, Position(0, 0));
      onEvent(&mouse);
    }
  }
}

void InputManager::setKeyMap(const KeyMap &map) { key_map = map; }

const KeyMap &InputManager::getKeyMap() const { return key_map; }

void InputManager::setFullscreenSwitch(std::function<void(bool)> switched) {
  fullscreen_switched = std::move(switched);
}

// Only held state is masked: a KeyPressed event still enters the frame and clears its key's bit.
void InputManager::ignoreHeldKeys() { keys_held_from_before.set(); }

void InputManager::setFocusLossKey(Input::Key key) { focus_loss_key = key; }

bool InputManager::switchFullscreen(const sf::Event::KeyEvent &key) {
  if (!fullscreen_switched) return false;
  const bool chord = key.code == sf::Keyboard::F11 || (key.code == sf::Keyboard::Enter && key.alt);
  if (!chord) return false;
  GraphicsManager &graphics_manager = GraphicsManager::getInstance();
  const bool fullscreen = !graphics_manager.isFullscreen();
  // A failed switch still uses up the key press, but the callback is not called and the key is not
  // masked.
  if (graphics_manager.setFullscreen(fullscreen) != 0) return true;
  // The new window: no key repeat, and the keys of the switch count once they are up again.
  graphics_manager.getWindow()->setKeyRepeatEnabled(false);
  // F11 or Enter is still down now; its bit stops pollKeyboard from reporting it as held in this
  // same frame.
  keys_held_from_before.set(sfKeyToBwKey(key.code));
  fullscreen_switched(fullscreen);
  return true;
}

void InputManager::readWindowEvents(sf::Window &window, bool focused, InputFrame &frame) {
  sf::Event event;
  // The queue is emptied even without the focus, so old key and mouse events do not wait there and
  // arrive once it returns.
  while (window.pollEvent(event)) {
    if (event.type == sf::Event::Closed) {
      LogManager::getInstance().writeLog(
          "InputManager: the window was asked to close; ending the game");
      frame.addCloseRequest();
      continue;
    }
    if (!focused) {
      continue;
    }
    switch (event.type) {
      case sf::Event::KeyPressed: {
        if (switchFullscreen(event.key)) {
          // The old window's queue is gone with it.
          return;
        }
        const Input::Key key = sfKeyToBwKey(event.key.code);
        // UNDEFINED_KEY has no bit in the set. The press itself is still added, with that code.
        if (key != Input::UNDEFINED_KEY) {
          keys_held_from_before.reset(key);
        }
        frame.addEvent({InputEvent::KEY_PRESS, key, Position()});
        break;
      }
      case sf::Event::KeyReleased:
        // F11's press never reached the frame, so its release is dropped too. Enter's release is
        // dropped only while its bit is set, as after Alt+Enter; a plain Enter press clears the
        // bit, so its release passes.
        if (fullscreen_switched &&
            (event.key.code == sf::Keyboard::F11 || (event.key.code == sf::Keyboard::Enter &&
                                                     keys_held_from_before.test(Input::RETURN)))) {
          break;
        }
        frame.addEvent({InputEvent::KEY_RELEASE, sfKeyToBwKey(event.key.code), Position()});
        break;
      case sf::Event::MouseButtonPressed:
        // A click is recorded when the button goes down; the release adds no event.
        frame.addEvent({InputEvent::MOUSE_CLICK,
                        sfMouseButtonToBwMouseButton(event.mouseButton.button),
                        GraphicsManager::getInstance().windowToPixels(
                            Position(event.mouseButton.x, event.mouseButton.y))});
        break;
      case sf::Event::MouseMoved:
        frame.addEvent({InputEvent::MOUSE_MOVE, UNDEFINED_MOUSE_BUTTON,
                        GraphicsManager::getInstance().windowToPixels(
                            Position(event.mouseMove.x, event.mouseMove.y))});
        break;
      default:
        break;
    }
  }
}

// Example: A is down when the window gains the focus, so its bit is set and it is skipped. Once A
// is seen up the bit is cleared, and the next time it is down it is marked held.
void InputManager::pollKeyboard(InputFrame &frame) {
  for (int i = 0; i < POLLED_KEY_COUNT; i++) {
    const bool down = sf::Keyboard::isKeyPressed(polled_keys[i]);
    if (!down) {
      keys_held_from_before.reset(i);
    } else if (!keys_held_from_before.test(i)) {
      frame.setKeyHeld(static_cast<Input::Key>(i), true);
    }
  }
}

void InputManager::pollMouse(InputFrame &frame) {
  for (const sf::Mouse::Button button : polled_buttons) {
    if (sf::Mouse::isButtonPressed(button)) {
      frame.setButtonHeld(sfMouseButtonToBwMouseButton(button), true);
    }
  }
}

}  // namespace bw
