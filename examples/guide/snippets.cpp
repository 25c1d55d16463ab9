// Code the engine guide quotes that no example needs; compiled with the examples so that the
// guide's code keeps compiling.
#include <brimwick/EventCollision.h>
#include <brimwick/EventOut.h>
#include <brimwick/EventStep.h>
#include <brimwick/EventView.h>
#include <brimwick/GameManager.h>
#include <brimwick/LogManager.h>
#include <brimwick/Object.h>
#include <brimwick/ViewObject.h>
#include <brimwick/WorldManager.h>

// [view]
// A world wider than the screen, with the view following the player.
void followPlayer(bw::Object *player) {
  bw::WorldManager &world = bw::WorldManager::getInstance();
  world.setBoundary(bw::Box(bw::Position(0, 0), 480, 48));
  world.setViewFollowing(player);
}

// A heads-up item in the top right corner: "Coins 0", boxed.
void showCoins() {
  auto *coins = new bw::ViewObject;
  coins->setViewString("Coins");
  coins->setLocation(bw::TOP_RIGHT);
  coins->setColor(bw::YELLOW);
}

// Anyone adds to it by its label, without holding it.
void addCoin() {
  const bw::EventView found("Coins", 1, true);
  bw::WorldManager::getInstance().onEvent(&found);
}
// [view]

// [stepping]
// An object that acts on every frame: the step event comes once a frame, numbered.
class Blinker : public bw::Object {
 public:
  int eventHandler(const bw::Event *event) override {
    if (event->getType() != bw::STEP_EVENT) return 0;
    const int step = static_cast<const bw::EventStep *>(event)->getStepCount();
    // Every 30 frames (one second at the default 33 ms a frame).
    if (step % 30 == 0) setSpriteIndex((getSpriteIndex() + 1) % 2);
    return 1;
  }
};
// [stepping]

// [velocity]
// A cannonball that flies right by half a cell a frame, and is deleted when it leaves the
// world or hits something.
class Cannonball : public bw::Object {
 public:
  Cannonball() {
    setXVelocity(0.5f);
    setSolidness(bw::OVERLAPPING);
  }
  int eventHandler(const bw::Event *event) override {
    if (event->getType() == bw::OUT_EVENT || event->getType() == bw::COLLISION_EVENT) {
      bw::WorldManager::getInstance().markForDelete(this);
      return 1;
    }
    return 0;
  }
};
// [velocity]

// [log]
void logScore(int score) {
  // One line "HH:MM:SS: Score 120" in the game's log file.
  bw::LogManager::getInstance().writeLog("Score %d", score);
}
// [log]
