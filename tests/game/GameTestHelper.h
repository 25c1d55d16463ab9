#ifndef GAME_TEST_HELPER_H
#define GAME_TEST_HELPER_H

#include <set>
#include <string>
#include <vector>

#include "Color.h"
#include "EventKeyboard.h"
#include "Object.h"
#include "Position.h"

/// Starts the real managers (window under Xvfb) in a fresh temporary folder that links
/// the game's data files, loads the game's resources and, when it goes, shuts every
/// manager down and removes the folder. Files named in missing are left out.
class GameSession {
 public:
  explicit GameSession(bool load_resources = true, const std::vector<std::string> &missing = {});
  ~GameSession();

  GameSession(const GameSession &) = delete;
  GameSession &operator=(const GameSession &) = delete;

  /// The lines of brimwick.log so far.
  std::vector<std::string> logLines() const;

 private:
  std::string original_folder;
  std::string temp_folder;
};

/// Plays frames the way the game loop does: keyboard events from the keys pressed,
/// held and released, the numbered step event, then the world's update, draw and swap.
class FrameDriver {
 public:
  void press(bw::Input::Key key);
  void release(bw::Input::Key key);
  bool isHeld(bw::Input::Key key) const;
  /// Runs one frame; returns its step number.
  int frame();
  /// Runs frames until the predicate holds or limit frames have run; true if it held.
  template <typename Predicate>
  bool runUntil(Predicate predicate, int limit) {
    for (int i = 0; i < limit; i++) {
      if (predicate()) {
        return true;
      }
      frame();
    }
    return predicate();
  }

 private:
  std::set<int> held;
  std::vector<bw::Input::Key> pressed_now;
  std::vector<bw::Input::Key> released_now;
  int step = 0;
};

/// Sends one keyboard event to every object.
void sendKey(bw::Input::Key key, bw::EventKeyboardAction action);
/// Sends one step event to every object.
void sendStep(int step = 0);
/// Number of objects in the world with this type.
int countType(const std::string &type);
/// All objects in the world with this type, in list order.
std::vector<bw::Object *> objectsOfType(const std::string &type);
/// Draws the world and reads the window back: true when some pixel of the cell shows
/// exactly this colour.
bool cellShows(bw::Position cell, bw::Color color);
/// Writes a one-frame sprite file of the given size into the working folder.
std::string writeSpriteFile(const std::string &name, int width, int height, const std::string &color);

#endif
