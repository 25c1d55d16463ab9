/*
 * Gives the game tests their surroundings: a scratch folder with links to the data files, sessions
 * that start and stop the managers, a driver that plays frames with scripted keys, and helpers
 * that search the world or read the window. A session must exist before the other helpers are
 * used, since they go straight to the manager singletons. FrameDriver collects key changes between
 * frames, turns them into one input and hands it to the game manager when that calls back for it.
 */
#include "GameTestHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "EventStep.h"
#include "GameManager.h"
#include "GraphicsManager.h"
#include "Level.h"
#include "LogManager.h"
#include "ObjectList.h"
#include "ObjectListIterator.h"
#include "WorldManager.h"
#include "game.h"

namespace fs = std::filesystem;

namespace {

/// Links every file of the source folder's data directory except the missing ones.
void linkDataFolder(const fs::path &folder, const std::string &name,
                    const std::vector<std::string> &missing) {
  fs::create_directory(folder / name);
  // Names are compared in the form folder/file, such as sprites/Dolphin.txt. An entry in missing
  // that matches no file leaves nothing out and raises no error.
  for (const fs::directory_entry &entry : fs::directory_iterator(fs::path(BW_SOURCE_DIR) / name)) {
    const std::string relative = name + "/" + entry.path().filename().string();
    bool left_out = false;
    for (const std::string &file : missing) {
      left_out = left_out || file == relative;
    }
    if (!left_out) {
      fs::create_symlink(entry.path(), folder / relative);
    }
  }
}

}  // namespace

DataFolder::DataFolder(const std::vector<std::string> &missing) {
  // The base class has already made the folder when this body runs. The font is linked whatever
  // missing says.
  linkDataFolder(path(), "sprites", missing);
  linkDataFolder(path(), "sounds", missing);
  fs::create_symlink(fs::path(BW_SOURCE_DIR) / "bw-font.ttf", path() / "bw-font.ttf");
}

std::vector<std::string> DataFolder::logLines() const {
  return bwtest::readLines(path() / "brimwick.log");
}

bool DataFolder::logHas(const std::string &text) const {
  for (const std::string &line : logLines()) {
    if (line.find(text) != std::string::npos) {
      return true;
    }
  }
  return false;
}

GameSession::GameSession(bool load_resources, const std::vector<std::string> &missing)
    : DataFolder(missing) {
  bw::GameManager &game_manager = bw::GameManager::getInstance();
  // The log starts before the game manager, with flushing on, so that tests can read lines from
  // the file while the managers still run.
  bw::LogManager::getInstance().startUp();
  bw::LogManager::getInstance().setFlush(true);
  // An ASSERT macro cannot be used in a constructor because it returns a value, so the test body
  // goes on even when start-up fails.
  EXPECT_EQ(game_manager.startUp(), 0) << "the managers need a display (run under Xvfb)";
  bw::GraphicsManager::getInstance().setBackgroundColor(bw::BLUE);
  if (load_resources) {
    loadResources();
  }
}

// A derived destructor runs before that of its base, so the managers stop while the scratch folder
// still exists.
GameSession::~GameSession() { bw::GameManager::getInstance().shutDown(); }

WorldSession::WorldSession() {
  bw::LogManager::getInstance().startUp();
  bw::LogManager::getInstance().setFlush(true);
  bw::WorldManager::getInstance().startUp();
}

// The log goes last, after the world that may still write to it.
WorldSession::~WorldSession() {
  bw::WorldManager::getInstance().shutDown();
  bw::LogManager::getInstance().shutDown();
}

void FrameDriver::press(bw::Input::Key key) {
  // The insertion fails for a key already held, so pressing it again sends no second press event.
  // Likewise, releasing a key that is not held does nothing.
  if (held.insert(key).second) {
    pressed_now.push_back(key);
  }
}

void FrameDriver::release(bw::Input::Key key) {
  if (held.erase(key) > 0) {
    released_now.push_back(key);
  }
}

bool FrameDriver::isHeld(bw::Input::Key key) const { return held.count(key) > 0; }

int FrameDriver::frame() {
  // Starting from an empty input drops the last frame's events. Presses are added before releases
  // whatever the order of the calls; a key pressed and released between two frames gives both
  // events but is not held.
  next_input = bw::InputFrame();
  for (bw::Input::Key key : pressed_now) {
    next_input.addEvent({bw::InputEvent::KEY_PRESS, key, bw::Position()});
  }
  for (bw::Input::Key key : released_now) {
    next_input.addEvent({bw::InputEvent::KEY_RELEASE, key, bw::Position()});
  }
  // Press and release events belong to one frame only, while held keys are set again in each frame
  // until released.
  pressed_now.clear();
  released_now.clear();
  for (int key : held) {
    next_input.setKeyHeld(static_cast<bw::Input::Key>(key), true);
  }
  // The game loop's own frame, with this driver's keys as its input.
  const int this_step = step++;
  bw::GameManager &game_manager = bw::GameManager::getInstance();
  // The manager holds a bare pointer to this driver, so it is set for a single frame and cleared
  // before the driver can go out of scope.
  game_manager.setSession(this);
  game_manager.playFrame(this_step);
  game_manager.setSession(nullptr);
  bw::GraphicsManager::getInstance().swapBuffers();
  return this_step;
}

void FrameDriver::alsoTell(bw::FrameSession *session) { listener = session; }

bool FrameDriver::frameInput(int frame, bw::InputFrame &input) {
  // The game manager calls this during playFrame. The listener gets the input after the driver has
  // filled it in, and its answer becomes the driver's; without a listener the answer is true.
  input = next_input;
  return listener == nullptr || listener->frameInput(frame, input);
}

void FrameDriver::frameDone(int frame) {
  if (listener != nullptr) listener->frameDone(frame);
}

Level *waitingLevel(int foe_count) {
  Level *level = new Level;
  level->setLevelCountdown(1000000);
  level->setFoeCount(foe_count);
  return level;
}

Level *levelInWorld() {
  Level *found = nullptr;
  const bw::ObjectList objects = bw::WorldManager::getInstance().getAllObjects();
  for (bw::ObjectListIterator it(&objects); !it.isDone(); it.next()) {
    // The loop does not stop at a match, so with several levels the last in the list is returned.
    if (Level *level = dynamic_cast<Level *>(it.currentObject())) found = level;
  }
  return found;
}

void removeFromWorld(bw::Object *object) {
  // Marking alone does not delete. The update that does is a full one, so other objects with a
  // velocity move as well, and the passed pointer must not be used afterwards.
  bw::WorldManager::getInstance().markForDelete(object);
  bw::WorldManager::getInstance().update();
}

int countLevels() {
  int count = 0;
  const bw::ObjectList objects = bw::WorldManager::getInstance().getAllObjects();
  for (bw::ObjectListIterator it(&objects); !it.isDone(); it.next()) {
    // The cast also accepts classes derived from Level, unlike countType, which compares the type
    // string exactly.
    count += dynamic_cast<Level *>(it.currentObject()) != nullptr;
  }
  return count;
}

void sendKey(bw::Input::Key key, bw::EventKeyboardAction action) {
  // The event lives on the stack, which is enough because handlers run within the call. No world
  // update follows, so nothing moves by velocity and nothing marked is deleted yet.
  const bw::EventKeyboard event(key, action);
  bw::GameManager::getInstance().onEvent(&event);
}

void sendStep(int step_count) {
  const bw::EventStep event(step_count);
  bw::GameManager::getInstance().onEvent(&event);
}

std::vector<bw::Object *> objectsOfType(const std::string &type) {
  std::vector<bw::Object *> found;
  const bw::ObjectList objects = bw::WorldManager::getInstance().getAllObjects();
  for (bw::ObjectListIterator it(&objects); !it.isDone(); it.next()) {
    if (it.currentObject()->getType() == type) {
      found.push_back(it.currentObject());
    }
  }
  return found;
}

int countType(const std::string &type) { return static_cast<int>(objectsOfType(type).size()); }

bool cellShows(bw::Position cell, bw::Color color) {
  bw::GraphicsManager &graphics = bw::GraphicsManager::getInstance();
  // The picture is read back before any swap, while it is still in the buffer just drawn to.
  // Clearing the window afterwards keeps this extra draw out of the next frame.
  bw::WorldManager::getInstance().draw();
  graphics.flush();
  sf::RenderWindow *window = graphics.getWindow();
  sf::Texture texture;
  // The texture must be as large as the window, or copying the window into it is not valid.
  texture.create(window->getSize().x, window->getSize().y);
  texture.update(*window);
  const sf::Image image = texture.copyToImage();
  window->clear(bw::brimwickColorToSFMLColor(graphics.getBackgroundColor()));

  const sf::Color wanted = bw::brimwickColorToSFMLColor(color);
  const bw::Position corner = graphics.spacesToPixels(cell);
  const int width = static_cast<int>(graphics.charWidth());
  const int height = static_cast<int>(graphics.charHeight());
  for (int y = corner.getY(); y < corner.getY() + height; y++) {
    for (int x = corner.getX(); x < corner.getX() + width; x++) {
      // One pixel of exactly this colour is enough; blended pixels at the edge of a glyph do not
      // count. The cell must lie inside the window, since getPixel does not check its coordinates.
      if (image.getPixel(x, y) == wanted) {
        return true;
      }
    }
  }
  return false;
}

std::string writeSpriteFile(const std::string &name, int width, int height,
                            const std::string &color) {
  std::ofstream file(name);
  // For width 3 and height 2 this gives the four header lines, two rows of ### and the two closing
  // lines.
  file << "frames 1\nwidth " << width << "\nheight " << height << "\ncolor " << color << "\n";
  for (int row = 0; row < height; row++) {
    file << std::string(width, '#') << "\n";
  }
  file << "end\neof\n";
  return name;
}
