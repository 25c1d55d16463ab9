// A whole game: a ship moves with the arrow keys, and Escape ends it.
#include <brimwick/EventKeyboard.h>
#include <brimwick/GameManager.h>
#include <brimwick/GameSetup.h>
#include <brimwick/Object.h>
#include <brimwick/ResourceManager.h>
#include <brimwick/WorldManager.h>

// The player's ship: each key event that is not a release moves it by at most one cell.
class Ship : public bw::Object {
 public:
  Ship() {
    setSprite(bw::ResourceManager::getInstance().getSprite("ship"));
    setPosition(bw::Position(80, 24));
  }
  int eventHandler(const bw::Event *event) override {
    if (event->getType() != bw::KEYBOARD_EVENT) return 0;
    const auto *keyboard = static_cast<const bw::EventKeyboard *>(event);
    // Without this, letting go of an arrow would move the ship once more.
    if (keyboard->getAction() == bw::KEY_RELEASED) return 0;
    const bw::Input::Key key = keyboard->getKey();
    if (key == bw::Input::ESCAPE) bw::GameManager::getInstance().setGameOver();
    // Each comparison counts as 1 or 0, so right gives 1, left gives -1 and any other key 0.
    const int dx = (key == bw::Input::RIGHT_ARROW) - (key == bw::Input::LEFT_ARROW);
    const int dy = (key == bw::Input::DOWN_ARROW) - (key == bw::Input::UP_ARROW);
    const bw::Position where = getPosition();
    // Going through the world applies its collision rules; a blocked ship simply stays.
    bw::WorldManager::getInstance().moveObject(this,
                                               bw::Position(where.getX() + dx, where.getY() + dy));
    return 1;
  }
};

int main() {
  bw::GameSetup::getInstance().setTitle("Hello, Brimwick");
  bw::GameSetup::getInstance().setDataFolder(HELLO_DATA_FOLDER);
  if (bw::GameManager::getInstance().startUp() != 0) return 1;
  // Loaded before the ship is made, because its constructor looks the sprite up by this label.
  bw::ResourceManager::getInstance().loadSprite("sprites/ship.txt", "ship");
  // The world owns the ship and deletes it, so no pointer is kept.
  new Ship;
  bw::GameManager::getInstance().run();
  bw::GameManager::getInstance().shutDown();
  return 0;
}
