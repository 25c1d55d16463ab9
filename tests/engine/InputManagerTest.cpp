#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SFML/Graphics.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "EventKeyboard.h"
#include "EventMouse.h"
#include "GameManager.h"
#include "GraphicsManager.h"
#include "InputManager.h"
#include "LogManager.h"
#include "TestObjects.h"
#include "WindowPixels.h"

// Last: Xlib's macros would clash with names in the headers above.
#include <X11/Xlib.h>

using Lines = std::vector<std::string>;

namespace {

bw::InputManager &input() { return bw::InputManager::getInstance(); }
using bwtest::graphics;

/// Writes each keyboard and mouse event it receives as text ("KEY_PRESSED 57",
/// "CLICKED 0 (300,200)") into a list the test reads and empties.
class InputRecorder : public bw::Object {
 public:
  explicit InputRecorder(std::vector<std::string> &new_events) : events(new_events) {}

  int eventHandler(const bw::Event *event) override {
    if (event->getType() == bw::KEYBOARD_EVENT) {
      const auto *keyboard = static_cast<const bw::EventKeyboard *>(event);
      static const char *const actions[] = {"UNDEFINED", "KEY_PRESSED", "KEY_RELEASED", "KEY_DOWN"};
      events.push_back(std::string(actions[keyboard->getAction() + 1]) + " " +
                       std::to_string(keyboard->getKey()));
      return 1;
    }
    if (event->getType() == bw::MOUSE_EVENT) {
      const auto *mouse = static_cast<const bw::EventMouse *>(event);
      static const char *const actions[] = {"UNDEFINED", "CLICKED", "PRESSED", "MOVED"};
      events.push_back(std::string(actions[mouse->getMouseAction() + 1]) + " " +
                       std::to_string(mouse->getMouseButton()) + " " +
                       bwtest::str(mouse->getMousePosition()));
      return 1;
    }
    return 0;
  }

 private:
  std::vector<std::string> &events;
};

pid_t private_server = -1;

void stopPrivateDisplay() {
  kill(private_server, SIGTERM);
  waitpid(private_server, nullptr, 0);
}

/// Starts a virtual X server of the process's own and makes it the display, once per
/// process; false if it cannot start. Keyboard and mouse state belong to the whole
/// server, so tests that press real keys must not share one with tests running alongside.
/// The server stops at exit, after the graphics manager has let go of its connection.
bool usePrivateDisplay(const char *screen = "2048x1536x24") {
  if (private_server > 0) return true;
  int ready[2];
  if (pipe(ready) != 0) return false;
  const pid_t server = fork();
  if (server == 0) {
    close(ready[0]);
    const std::string fd = std::to_string(ready[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
           "-noreset", static_cast<char *>(nullptr));
    _exit(127);
  }
  close(ready[1]);
  if (server < 0) {
    close(ready[0]);
    return false;
  }
  private_server = server;
  std::atexit(stopPrivateDisplay);
  // The server writes its display number once it accepts connections.
  std::string number;
  char c;
  while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  close(ready[0]);
  if (number.empty()) return false;
  setenv("DISPLAY", (":" + number).c_str(), 1);
  return true;
}

/// The log, graphics and input managers started in a temporary folder, in the game's
/// order; shut down at the end of the scope.
class InputScope {
 public:
  InputScope() : input_result(input().startUp()) {}
  ~InputScope() { input().shutDown(); }

  bwtest::GraphicsScope graphics_scope;
  int input_result;
};

std::string run(const std::string &command) {
  std::string output;
  FILE *pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  pclose(pipe);
  return output;
}

/// Calls `done` every 10 ms until it returns true or about five seconds have passed; true
/// if it did. The X server and the window manager answer in their own time.
bool waitUntil(const std::function<bool()> &done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

/// The X id of the engine's window, found by its title; empty if it never shows up.
std::string windowId() {
  std::string found;
  waitUntil([&found] {
    found = run("xdotool search --name '^Brimwick$' 2>/dev/null");
    return !found.empty();
  });
  return found.substr(0, found.find('\n'));
}

void xdotool(const std::string &arguments) {
  ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
}

/// What one call of getInput delivers, joined by ", ".
std::string oneFrame(std::vector<std::string> &events) {
  events.clear();
  input().getInput();
  std::string text;
  for (const std::string &event : events) text += (text.empty() ? "" : ", ") + event;
  return text;
}

/// Calls getInput once per short frame until some event arrives (or about five seconds
/// pass); returns what that one call delivered.
std::string nextFrameWithEvents(std::vector<std::string> &events) {
  std::string delivered;
  waitUntil([&] {
    delivered = oneFrame(events);
    return !delivered.empty();
  });
  return delivered;
}

/// The managers started on a private display of the given size, an object recording the
/// input events it gets, and the window's X id; the window has the focus, and what the
/// focus change produced has been read.
class RecordingWindow {
 public:
  explicit RecordingWindow(const char *screen = "2048x1536x24")
      : display_ready(usePrivateDisplay(screen)) {
    new InputRecorder(events);
    id = windowId();
    if (!ready()) return;
    if (std::system(("xdotool windowfocus --sync " + id).c_str()) != 0) id.clear();
    for (int frame = 0; frame < 10; frame++) oneFrame(events);
  }

  bool ready() const { return display_ready && scope.input_result == 0 && !id.empty(); }

  bool display_ready;
  InputScope scope;
  bwtest::WorldScope world;
  std::vector<std::string> events;
  std::string id;
};

}  // namespace

TEST(InputManager, MapsSfmlKeysToEngineKeys) {
  const struct {
    sf::Keyboard::Key sf_key;
    int key;
  } cases[] = {
      {sf::Keyboard::Space, bw::Input::SPACE},
      {sf::Keyboard::Enter, 1},
      {sf::Keyboard::Escape, 2},
      {sf::Keyboard::Tab, 3},
      {sf::Keyboard::Left, 4},
      {sf::Keyboard::Right, 5},
      {sf::Keyboard::Up, 6},
      {sf::Keyboard::Down, 7},
      {sf::Keyboard::Pause, 8},
      {sf::Keyboard::Hyphen, 9},
      {sf::Keyboard::Equal, 10},
      {sf::Keyboard::Tilde, 11},
      {sf::Keyboard::Period, 12},
      {sf::Keyboard::Comma, 13},
      {sf::Keyboard::Slash, 14},
      {sf::Keyboard::LControl, 15},
      {sf::Keyboard::RControl, 16},
      {sf::Keyboard::LShift, 17},
      {sf::Keyboard::RShift, 18},
      {sf::Keyboard::F1, 19},
      {sf::Keyboard::F12, 30},
      {sf::Keyboard::A, 31},
      {sf::Keyboard::W, 53},
      {sf::Keyboard::Z, 56},
      {sf::Keyboard::Num1, 57},
      {sf::Keyboard::Num9, 65},
      {sf::Keyboard::Num0, 66},
      {sf::Keyboard::LAlt, -1},
      {sf::Keyboard::RAlt, -1},
      {sf::Keyboard::Numpad0, -1},
      {sf::Keyboard::F13, -1},
      {sf::Keyboard::Backspace, -1},
      {sf::Keyboard::Unknown, -1},
  };
  for (const auto &c : cases)
    EXPECT_EQ(bw::sfKeyToBwKey(c.sf_key), c.key) << "SFML key " << c.sf_key;

  // Every engine key comes from exactly one SFML key.
  std::vector<int> sources(bw::Input::NUM0 + 1, 0);
  for (int k = 0; k < sf::Keyboard::KeyCount; k++) {
    const int key = bw::sfKeyToBwKey(static_cast<sf::Keyboard::Key>(k));
    if (key != bw::Input::UNDEFINED_KEY) sources.at(key)++;
  }
  EXPECT_EQ(sources, std::vector<int>(bw::Input::NUM0 + 1, 1));
}

TEST(InputManager, MapsSfmlButtonsToEngineButtons) {
  EXPECT_EQ(bw::sfMouseButtonToBwMouseButton(sf::Mouse::Left), bw::MOUSE_LEFT);
  EXPECT_EQ(bw::sfMouseButtonToBwMouseButton(sf::Mouse::Right), bw::MOUSE_RIGHT);
  EXPECT_EQ(bw::sfMouseButtonToBwMouseButton(sf::Mouse::Middle), bw::MOUSE_MIDDLE);
  EXPECT_EQ(bw::sfMouseButtonToBwMouseButton(sf::Mouse::XButton1), bw::UNDEFINED_MOUSE_BUTTON);
  EXPECT_EQ(bw::sfMouseButtonToBwMouseButton(sf::Mouse::XButton2), bw::UNDEFINED_MOUSE_BUTTON);
}

TEST(InputManager, NeedsTheGraphicsManagerStartedFirst) {
  bwtest::ScopedLog log;
  EXPECT_EQ(input().getType(), "InputManager");
  input().getInput();
  EXPECT_EQ(input().startUp(), -1);
  EXPECT_FALSE(input().isStarted());
  input().getInput();
  EXPECT_EQ(bwtest::logMessages(),
            (Lines{
                "InputManager can't get input without being started!",
                "InputManager can't start without GraphicsManager already started!",
                "InputManager can't get input without being started!",
            }));
}

TEST(InputManager, StartsAfterTheGraphicsManagerAndReadsNothingOnceTheWindowIsGone) {
  InputScope scope;
  ASSERT_EQ(scope.graphics_scope.result, 0);
  EXPECT_EQ(scope.input_result, 0);
  EXPECT_TRUE(input().isStarted());
  input().shutDown();
  EXPECT_FALSE(input().isStarted());
  EXPECT_NE(graphics().getWindow(), nullptr);

  // Started, but the window has gone since: nothing is read.
  ASSERT_EQ(input().startUp(), 0);
  graphics().shutDown();
  input().getInput();
  EXPECT_EQ(bwtest::logMessages(), (Lines{"GraphicsManager started successfully",
                                          "InputManager can't get input without a window!"}));
}

// Real keys pressed in the real window: the queue reports presses and releases, polling
// reports the keys held.
TEST(InputManager, DeliversPressedThenDownWhileHeldThenReleased) {
  RecordingWindow window;
  ASSERT_TRUE(window.ready());
  std::vector<std::string> &events = window.events;

  const struct {
    std::string keysym;
    std::string pressed;
    std::string held;
    std::string released;
  } cases[] = {
      {"1", "KEY_PRESSED 57, KEY_DOWN 57", "KEY_DOWN 57", "KEY_RELEASED 57"},
      {"0", "KEY_PRESSED 66, KEY_DOWN 66", "KEY_DOWN 66", "KEY_RELEASED 66"},
      {"space", "KEY_PRESSED 0, KEY_DOWN 0", "KEY_DOWN 0", "KEY_RELEASED 0"},
      {"Alt_L", "KEY_PRESSED -1", "", "KEY_RELEASED -1"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.keysym);
    xdotool("keydown " + c.keysym);
    EXPECT_EQ(nextFrameWithEvents(events), c.pressed);
    EXPECT_EQ(oneFrame(events), c.held);
    EXPECT_EQ(oneFrame(events), c.held);
    xdotool("keyup " + c.keysym);
    EXPECT_EQ(nextFrameWithEvents(events), c.released);
    EXPECT_EQ(oneFrame(events), "");
  }

  // Two held keys come in the order of the engine's keys, whatever the order of pressing.
  xdotool("keydown a keydown Right");
  waitUntil([&events] { return oneFrame(events).find("KEY_DOWN 31") != std::string::npos; });
  EXPECT_EQ(oneFrame(events), "KEY_DOWN 5, KEY_DOWN 31");
  xdotool("keyup a keyup Right");
}

TEST(InputManager, DeliversAClickWithItsPixelThenPressedWhileHeld) {
  RecordingWindow window;
  ASSERT_TRUE(window.ready());
  std::vector<std::string> &events = window.events;
  const std::string &id = window.id;

  xdotool("mousemove --window " + id + " 300 200");
  std::string moves;
  waitUntil([&] {
    moves = oneFrame(events);
    return moves.find("MOVED -1 (300,200)") != std::string::npos;
  });
  EXPECT_NE(moves.find("MOVED -1 (300,200)"), std::string::npos) << moves;

  xdotool("mousedown 1");
  EXPECT_EQ(nextFrameWithEvents(events), "CLICKED 0 (300,200), PRESSED 0 (0,0)");
  EXPECT_EQ(oneFrame(events), "PRESSED 0 (0,0)");
  xdotool("mouseup 1");
  waitUntil([] { return !sf::Mouse::isButtonPressed(sf::Mouse::Left); });
  EXPECT_EQ(oneFrame(events), "");

  xdotool("mousedown 3");
  EXPECT_EQ(nextFrameWithEvents(events), "CLICKED 1 (300,200), PRESSED 1 (0,0)");
  xdotool("mouseup 3");
}

// Keys typed into another program are not the game's, and a key held while the game
// was away does not count as held when it comes back.
TEST(InputManager, OnlyTheFocusedWindowGetsInput) {
  RecordingWindow window;
  ASSERT_TRUE(window.ready());
  std::vector<std::string> &events = window.events;
  const std::string &id = window.id;
  sf::Window other(sf::VideoMode(200, 100), "Other program");
  const std::string other_id = run("xdotool search --name '^Other program$' | head -n 1");
  ASSERT_FALSE(other_id.empty());
  xdotool("windowfocus --sync " + id);  // a new window may take the focus
  for (int frame = 0; frame < 10; frame++) oneFrame(events);

  xdotool("keydown d");
  EXPECT_EQ(nextFrameWithEvents(events), "KEY_PRESSED 34, KEY_DOWN 34");
  xdotool("windowfocus --sync " + other_id);
  xdotool("key Escape keydown q");
  for (int frame = 0; frame < 20; frame++) {
    EXPECT_EQ(oneFrame(events), "") << "frame " << frame;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  // Back in the game: d and q, held since before, are not reported; a new press is.
  xdotool("windowfocus --sync " + id);
  for (int frame = 0; frame < 10; frame++) {
    EXPECT_EQ(oneFrame(events), "") << "frame " << frame;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  xdotool("keyup d keydown w");
  EXPECT_EQ(nextFrameWithEvents(events), "KEY_RELEASED 34, KEY_PRESSED 53, KEY_DOWN 53");
  xdotool("keyup q keyup w");
}

TEST(InputManager, AWindowManagersCloseRequestComesAsInput) {
  ASSERT_TRUE(usePrivateDisplay());
  InputScope scope;
  ASSERT_EQ(scope.input_result, 0);
  const std::string id = windowId();
  ASSERT_FALSE(id.empty());
  bw::GameManager::getInstance().setGameOver(false);

  // What a window manager sends: WM_PROTOCOLS with WM_DELETE_WINDOW.
  Display *display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = std::stoul(id);
  request.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  request.xclient.format = 32;
  request.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  request.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, request.xclient.window, False, NoEventMask, &request);
  XCloseDisplay(display);

  bw::InputFrame frame;
  waitUntil([&frame] {
    frame = input().getInput();
    return frame.hasCloseRequest();
  });
  EXPECT_TRUE(frame.hasCloseRequest());
  EXPECT_FALSE(bw::GameManager::getInstance().getGameOver())
      << "the game manager ends the game after the frame holding the request";
  EXPECT_EQ(bwtest::logMessages(),
            (Lines{"GraphicsManager started successfully",
                   "InputManager: the window was asked to close; ending the game"}));
}

// On a screen too small for the full window the window shrinks, and a click still
// reports a pixel of the cell under the pointer.
TEST(InputManager, AClickOnASmallerWindowLandsInTheCellUnderThePointer) {
  RecordingWindow window("1280x720x24");
  ASSERT_TRUE(window.ready());
  ASSERT_EQ(graphics().getWindow()->getSize(), sf::Vector2u(960, 720));
  std::vector<std::string> &events = window.events;
  const std::string &id = window.id;

  // Window cells are 6 x 15 pixels here.
  const struct {
    int x, y;
    const char *cell;
  } cases[] = {{3, 7, "(0,0)"}, {80 * 6 + 3, 24 * 15 + 7, "(80,24)"}, {959, 719, "(159,47)"}};
  for (const auto &c : cases) {
    xdotool("mousemove --window " + id + " " + std::to_string(c.x) + " " + std::to_string(c.y) +
            " click 1");
    std::string clicked;
    waitUntil([&] {
      clicked = oneFrame(events);
      return clicked.find("CLICKED") != std::string::npos;
    });
    const size_t at = clicked.find("CLICKED 0 (");
    ASSERT_NE(at, std::string::npos) << clicked;
    int x = 0, y = 0;
    ASSERT_EQ(std::sscanf(clicked.c_str() + at, "CLICKED 0 (%d,%d)", &x, &y), 2);
    EXPECT_EQ(bwtest::str(graphics().pixelsToSpaces(bw::Position(x, y))), c.cell) << clicked;
  }
}

TEST(InputManager, SendsAFramesEventsInOrderThenItsHeldKeysAndButtons) {
  bwtest::ScopedLog log;
  bwtest::WorldScope world;
  std::vector<std::string> events;
  new InputRecorder(events);
  bw::InputFrame frame;
  frame.addEvent({bw::InputEvent::KEY_RELEASE, bw::Input::A, bw::Position()});
  frame.addEvent({bw::InputEvent::MOUSE_MOVE, -1, bw::Position(7, -2)});
  frame.addEvent({bw::InputEvent::KEY_PRESS, -1, bw::Position()});
  frame.addEvent({bw::InputEvent::MOUSE_CLICK, bw::MOUSE_RIGHT, bw::Position(300, 200)});
  frame.setKeyHeld(bw::Input::A, true);
  frame.setKeyHeld(bw::Input::RIGHT_ARROW, true);
  frame.setButtonHeld(bw::MOUSE_RIGHT, true);
  frame.setButtonHeld(bw::MOUSE_LEFT, true);

  input().sendFrame(frame);
  EXPECT_EQ(events,
            (std::vector<std::string>{"KEY_RELEASED 31", "MOVED -1 (7,-2)", "KEY_PRESSED -1",
                                      "CLICKED 1 (300,200)", "KEY_DOWN 5", "KEY_DOWN 31",
                                      "PRESSED 0 (0,0)", "PRESSED 1 (0,0)"}));
}

TEST(InputManager, StartsWithoutAWindowWhenTheGraphicsAreHeadless) {
  bwtest::ScopedLog log;
  graphics().setHeadless(true);
  ASSERT_EQ(graphics().startUp(), 0);
  EXPECT_EQ(graphics().getWindow(), nullptr);
  EXPECT_EQ(input().startUp(), 0);
  EXPECT_TRUE(input().readWindow() == bw::InputFrame());
  input().getInput();
  input().shutDown();
  graphics().shutDown();
  EXPECT_EQ(bwtest::logMessages(), (Lines{"GraphicsManager started without a window"}));
}
