/*
 * Checks that a saved world can be put back after it has changed, and that a save or restore that
 * cannot work is refused. Classes are registered first, since saving and restoring both depend on
 * the registry. The first test writes the world out as text before the save, after the changes and
 * after the restore, and compares the texts. The second compares what happens in the updates after
 * a save with what happens after a restore. The world, the registry and the managers are shared by
 * all tests, so each test opens its own scope and registers again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameManager.h"
#include "GameStateHash.h"
#include "GraphicsManager.h"
#include "ListWalkWorld.h"
#include "RandomSource.h"
#include "SnapshotRegistry.h"
#include "StateArchive.h"
#include "StateHash.h"
#include "TestObjects.h"
#include "ViewObject.h"
#include "WorldSnapshot.h"

namespace {

/// An object with a counter of its own and a link to another object.
class Linked : public bw::Object {
 public:
  // The base class describes its part first, then the two fields added here. The restore test
  // changes both fields and expects the saved values back, so a field left out here would keep its
  // default in an object made anew. The partner goes through link() and not value(), because a
  // restored link has to lead to the restored object and not to an old address.
  void describeState(bw::StateArchive &archive) override {
    Object::describeState(archive);
    archive.value(count);
    archive.link(partner);
  }

  int count = 0;
  bw::Object *partner = nullptr;
};

/// A class no snapshot is told of.
class Unregistered : public bw::Object {};

/// Registers the test classes, RecordingObjects writing to record.
void registerClasses(bwtest::Record &record) {
  // The registry outlives a single test, and the factory below keeps a reference to the caller's
  // record. Clearing first drops a factory whose record belonged to an earlier test.
  bw::SnapshotRegistry &registry = bw::SnapshotRegistry::getInstance();
  registry.clear();
  registry.addClass<bw::Object>("Object");
  registry.addClass<Linked>("Linked");
  registry.addClass<bw::ViewObject>("ViewObject");
  registry.addClass<bwtest::RecordingObject>(
      "RecordingObject", [&record] { return new bwtest::RecordingObject(record, ""); });
}

// Objects are named by id and not by address, since a restore may have to make an object anew at
// another address. A null link reads as "none".
std::string idOf(const bw::Object *object) {
  return object != nullptr ? std::to_string(object->getId()) : "none";
}

/// Everything a snapshot holds, as text: each object in list order with its class and
/// links, the managers' state, and the hash of the rest.
std::string worldAsText() {
  std::string text;
  const bw::ObjectList objects = bwtest::world().getAllObjects();
  for (bw::ObjectListIterator it(&objects); !it.isDone(); it.next()) {
    const bw::Object *object = it.currentObject();
    text += idOf(object) + " " + object->getType() + " at " + bwtest::str(object->getPosition());
    // The casts add the fields that only one class has, so a plain Object gives just id, type and
    // position.
    if (const auto *linked = dynamic_cast<const Linked *>(object)) {
      text += " count " + std::to_string(linked->count) + " partner " + idOf(linked->partner);
    }
    if (const auto *item = dynamic_cast<const bw::ViewObject *>(object)) {
      text += " " + item->getViewString() + " " + std::to_string(item->getValue());
    }
    text += "\n";
  }
  bw::WorldManager &world = bwtest::world();
  return text + "view " + bwtest::str(world.getView()) + " boundary " +
         bwtest::str(world.getBoundary()) + " following " + idOf(world.getViewFollowing()) +
         " background " + std::to_string(bw::GraphicsManager::getInstance().getBackgroundColor()) +
         " game over " + std::to_string(bw::GameManager::getInstance().getGameOver()) + " hash " +
         bw::hashToText(bw::hashGameState());
}

/// Whether every object's collision candidates, found through the world's index, are those
/// a walk over the list finds, in the same order.
bool indexAgreesWithList() {
  const bw::ObjectList objects = bwtest::world().getAllObjects();
  for (bw::ObjectListIterator it(&objects); !it.isDone(); it.next()) {
    bw::Object *object = it.currentObject();
    const bw::ObjectList indexed = bwtest::world().isCollision(object, object->getPosition());
    const bw::ObjectList walked =
        bwtest::listWalkCollisions(objects, object, object->getPosition());
    // Names are compared in sequence, so the same candidates in another order also count as a
    // difference.
    if (bwtest::names(indexed) != bwtest::names(walked)) return false;
  }
  return true;
}

Linked *placeLinked(const std::string &type, bw::Position where, bw::Solidness solidness) {
  // Nothing here adds the object to the world by hand: the tests count on construction doing that,
  // and they never delete the object themselves.
  auto *object = new Linked;
  object->setType(type);
  object->setPosition(where);
  object->setSolidness(solidness);
  return object;
}

}  // namespace

TEST(WorldSnapshot, PutsBackObjectsLinksOrderIndexViewAndRandomSourceAfterMakingAndDeleting) {
  bwtest::ScopedLog log;
  // Locals are destroyed in reverse order, so the scope goes before the record that
  // RecordingObjects write to.
  bwtest::Record record;
  bwtest::WorldScope scope;
  registerClasses(record);
  bw::WorldManager &world = bwtest::world();
  world.setBoundary(bw::Box(bw::Position(0, 0), 200, 60));
  Linked *walker = placeLinked("walker", bw::Position(5, 5), bw::BLOCKING);
  walker->setXVelocity(0.75f);
  walker->count = 3;
  auto *rock = new bw::Object;
  rock->setType("rock");
  rock->setPosition(bw::Position(6, 5));
  Linked *watcher = placeLinked("watcher", bw::Position(5, 6), bw::OVERLAPPING);
  // The link under test: rock is deleted after the save, so the restore has to bring rock back and
  // make this pointer lead to it again.
  watcher->partner = rock;
  auto *coins = new bw::ViewObject;
  coins->setViewString("Coins");
  coins->setValue(5);
  world.setViewFollowing(walker);
  bw::RandomSource::getInstance().seed(7);
  bw::GraphicsManager::getInstance().setBackgroundColor(bw::GREEN);

  bw::WorldSnapshot snapshot;
  ASSERT_TRUE(snapshot.save());
  const std::string saved = worldAsText();

  // Everything changes: moves, a deletion and a new object, the view and the boundary, the
  // random source, the colour and game over.
  world.update();
  watcher->count = 9;
  coins->setValue(6);
  // The link is cut before rock goes, because worldAsText() reads the partner's id and would
  // otherwise follow a pointer to a deleted object.
  watcher->partner = nullptr;
  world.markForDelete(rock);
  // Marking only notes the deletion; this update carries it out.
  world.update();
  // This is the id given to the first object made after the save. If the restore also resets the
  // id counter, the next object made after it gets the same id.
  const int first_new_id = placeLinked("newcomer", bw::Position(1, 1), bw::BLOCKING)->getId();
  world.setBoundary(bw::Box(bw::Position(0, 0), 100, 30));
  world.setViewFollowing(nullptr);
  world.setView(bw::Box(bw::Position(3, 3), 20, 10));
  bw::RandomSource::getInstance().next();
  bw::GraphicsManager::getInstance().setBackgroundColor(bw::RED);
  bw::GameManager::getInstance().setGameOver(true);
  // Without a visible difference here, the comparison after the restore would prove nothing.
  ASSERT_NE(worldAsText(), saved);

  ASSERT_TRUE(snapshot.restore());
  EXPECT_EQ(worldAsText(), saved);
  // The text is built from the object list and does not show the index, which could still hold old
  // positions or deleted objects, so it is checked on its own.
  EXPECT_TRUE(indexAgreesWithList());
  EXPECT_EQ((new bw::Object)->getId(), first_new_id) << "the id counter is back too";
}

TEST(WorldSnapshot, ARestoredWorldPlaysTheSameFutureAsTheSavedOne) {
  bwtest::ScopedLog log;
  bwtest::Record record;
  bwtest::WorldScope scope;
  registerClasses(record);
  // Movers crossing one another and the screen's edge: collisions in list order, out events.
  const struct {
    const char *name;
    int x;
    float velocity;
    bw::Solidness solidness;
  } movers[] = {{"A", 0, 1.0f, bw::OVERLAPPING},
                {"B", 12, -0.5f, bw::OVERLAPPING},
                {"C", 6, 0.25f, bw::BLOCKING},
                {"D", 9, -1.5f, bw::BLOCKING},
                {"E", 150, 2.0f, bw::OVERLAPPING}};
  for (const auto &mover : movers) {
    auto *object =
        new bwtest::RecordingObject(record, mover.name, bw::Position(mover.x, 5), mover.solidness);
    object->setXVelocity(mover.velocity);
  }
  // Clears the record first and returns a copy, so each run holds only its own events and the
  // second run cannot overwrite the first.
  const auto play = [&record](int updates) {
    record.clear();
    for (int i = 0; i < updates; i++) bwtest::world().update();
    return record;
  };
  bw::WorldSnapshot snapshot;
  ASSERT_TRUE(snapshot.save());
  const bwtest::Record future = play(12);
  // Two empty records would be equal whatever the restore did.
  ASSERT_FALSE(future.empty());

  // The first mover leaves (to come back last in the list, but must come back first) and
  // another joins.
  const bw::ObjectList objects = bwtest::world().getAllObjects();
  bwtest::world().markForDelete(bw::ObjectListIterator(&objects).currentObject());
  bwtest::world().update();
  // F was not there at the save, so the restore must remove it, or its events would show up in the
  // second run.
  new bwtest::RecordingObject(record, "F", bw::Position(7, 5));
  ASSERT_TRUE(snapshot.restore());
  EXPECT_EQ(play(12), future);
}

TEST(WorldSnapshot, RefusesAnEmptySnapshotAnUnknownClassAndASnapshotOfClassesNoLongerKnown) {
  bwtest::ScopedLog log;
  bwtest::Record record;
  bwtest::WorldScope scope;
  registerClasses(record);
  placeLinked("walker", bw::Position(5, 5), bw::BLOCKING);

  bw::WorldSnapshot empty;
  EXPECT_FALSE(empty.restore());

  bw::WorldSnapshot saved;
  ASSERT_TRUE(saved.save());
  // The snapshot itself is good, but with the registry emptied the restore meets a class it cannot
  // make.
  bw::SnapshotRegistry::getInstance().clear();
  const std::string before = worldAsText();
  EXPECT_FALSE(saved.restore());
  EXPECT_EQ(worldAsText(), before) << "a snapshot refused before it starts changes nothing";

  // With the other classes known again, stranger is the only object that can make the save fail.
  registerClasses(record);
  auto *stranger = new Unregistered;
  bw::WorldSnapshot unknown;
  EXPECT_FALSE(unknown.save());
  EXPECT_EQ(unknown.getSize(), 0u);

  // Each line as logged, up to the byte a refusal names.
  const std::vector<std::string> expected = {
      "WorldSnapshot: nothing to restore: the snapshot is empty",
      "WorldSnapshot: refused, the world is unchanged: an object of an unknown class at byte ",
      "WorldSnapshot: cannot save object " + std::to_string(stranger->getId()) +
          " (type bw::undefined): its class is not registered",
  };
  const std::vector<std::string> logged = bwtest::logMessages();
  // The size must match before the loop indexes logged. It also shows that the successful save
  // logged nothing.
  ASSERT_EQ(logged.size(), expected.size());
  for (size_t i = 0; i < expected.size(); i++) {
    EXPECT_EQ(logged[i].substr(0, expected[i].size()), expected[i]);
  }
}
