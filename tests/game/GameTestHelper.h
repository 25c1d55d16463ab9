#ifndef GAME_TEST_HELPER_H
#define GAME_TEST_HELPER_H

#include <set>
#include <string>
#include <vector>

#include "Color.h"
#include "EventKeyboard.h"
#include "FrameSession.h"
#include "InputFrame.h"
#include "Object.h"
#include "Position.h"
#include "ScratchFolder.h"

class Level;

/// A scratch folder that links the game's data files (all but those named in missing) and
/// is the working folder while it lives; it goes when the object goes.
class DataFolder : public bwtest::ScratchFolder {
 public:
  explicit DataFolder(const std::vector<std::string> &missing = {});

  /// The lines of brimwick.log so far.
  std::vector<std::string> logLines() const;
  /// True when some line of brimwick.log contains text.
  bool logHas(const std::string &text) const;
};

/// Starts the real managers (window under Xvfb) in a scratch folder, loads the game's
/// resources and, when it goes, shuts every manager down.
class GameSession : public DataFolder {
 public:
  explicit GameSession(bool load_resources = true, const std::vector<std::string> &missing = {});
  ~GameSession();
};

/// Starts only the log and the world in a scratch folder, for decisions that need no
/// window, sound or sprite: actors are built without sprites, so their boxes are one cell.
class WorldSession : public DataFolder {
 public:
  WorldSession();
  ~WorldSession();
};

/// Plays frames the way the game loop does: keyboard events from the keys pressed,
/// held and released, the numbered step event, then the world's update, draw and swap.
/// The keys reach the objects as each frame's input, in place of the window's.
class FrameDriver : private bw::FrameSession {
 public:
  /// Each frame's input and the world after it also go to this session (a recorder).
  void alsoTell(bw::FrameSession *session);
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
  bool frameInput(int frame, bw::InputFrame &input) override;
  void frameDone(int frame) override;

  std::set<int> held;
  std::vector<bw::Input::Key> pressed_now;
  std::vector<bw::Input::Key> released_now;
  int step = 0;
  bw::InputFrame next_input;
  bw::FrameSession *listener = nullptr;
};

/// A new object of the class placed at (x, y).
template <typename Class>
Class *place(int x, int y) {
  Class *object = new Class;
  object->setPosition(bw::Position(x, y));
  return object;
}

/// A level that never starts and never ends, so that heroes and foes have a level to
/// report to: its title countdown is a million steps and it counts foe_count foes.
Level *waitingLevel(int foe_count = 100);
/// Marks the object for deletion and runs the world's update, which deletes it.
void removeFromWorld(bw::Object *object);
/// The level in the world, found without creating one; null on the instruction screens.
Level *levelInWorld();
/// Number of levels in the world (of any stage).
int countLevels();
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
std::string writeSpriteFile(const std::string &name, int width, int height,
                            const std::string &color);

#endif
