// Code the engine guide quotes that no example needs; compiled with the examples so that the
// guide's code keeps compiling.
#include <brimwick/EventCollision.h>
#include <brimwick/EventOut.h>
#include <brimwick/EventStep.h>
#include <brimwick/EventView.h>
#include <brimwick/GameManager.h>
#include <brimwick/LogManager.h>
#include <brimwick/Object.h>
#include <brimwick/SnapshotRegistry.h>
#include <brimwick/StateArchive.h>
#include <brimwick/ViewObject.h>
#include <brimwick/WorldManager.h>
#include <brimwick/WorldSnapshot.h>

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

// [snapshot]
// A chest of coins that belongs to a stage object.
class Chest : public bw::Object {
 public:
  explicit Chest(bw::Object *owner) : stage(owner) {}
  // Losing the chest loses its coins, except while a snapshot puts the world back: the
  // snapshot makes and deletes objects to match what it saved, and sets everything after.
  ~Chest() override {
    if (bw::WorldManager::getInstance().isRestoring()) return;
    const bw::EventView lost("Coins", -coins, true);
    bw::WorldManager::getInstance().onEvent(&lost);
  }
  // One description serves the state hash, the save and the restore.
  void describeState(bw::StateArchive &archive) override {
    Object::describeState(archive);
    archive.value(coins);
    // Saved as the object's id and linked again on restore; never hashed.
    archive.link(stage);
  }

 private:
  int coins = 0;
  bw::Object *stage;
};

// At start-up: every class the world may hold. A class whose constructor takes arguments
// gets a factory; any arguments do, since the restore describes the object afterwards.
void registerClasses() {
  bw::SnapshotRegistry &registry = bw::SnapshotRegistry::getInstance();
  registry.addClass<Cannonball>("Cannonball");
  registry.addClass<Chest>("Chest", [] { return new Chest(nullptr); });
}

// Between two frames: the world now, and back to it later.
void saveAndGoBack(bw::WorldSnapshot &snapshot) {
  if (!snapshot.save()) return;  // an unregistered class: the log names it
  // ... frames played ...
  snapshot.restore();
}
// [snapshot]
