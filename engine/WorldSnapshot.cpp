/*
 * Turns the running world into bytes and back by passing the same describe calls through a writing
 * or a reading archive. The bytes hold the managers' settings, a table of class numbers and ids,
 * the objects' states, the links, the shared state and the random source, and save and restore
 * must go through them in that order. A restore checks the settings and the table, then fits the
 * world's objects to the table, and only then reads state into them. A failure before the fitting
 * leaves the world alone; a later one leaves it partly restored.
 */
#include "WorldSnapshot.h"

#include <algorithm>

#include "ByteReader.h"
#include "Color.h"
#include "GameManager.h"
#include "GraphicsManager.h"
#include "LogManager.h"
#include "Object.h"
#include "ObjectList.h"
#include "ObjectListIterator.h"
#include "RandomSource.h"
#include "SnapshotRegistry.h"
#include "WorldManager.h"
#include "WritingArchive.h"

namespace bw {

namespace {

/// The managers' own state that a snapshot holds, apart from objects and links.
struct WorldSettings {
  int last_id = 0;
  Box boundary;
  Box view;
  bool game_over = false;
  Color background = BLACK;
  bool paused = false;
};

// Serves both directions, so the order of these calls is the layout of the bytes. A new setting
// needs its line here and a copy to or from its manager in both save and restore.
void describe(StateArchive &archive, WorldSettings &settings) {
  archive.value(settings.last_id);
  archive.value(settings.boundary);
  archive.value(settings.view);
  archive.value(settings.game_over);
  archive.enumeration(settings.background, WHITE);
  archive.value(settings.paused);
}

/// The marked objects, as links; a restore marks them again.
void describeMarked(StateArchive &archive, ObjectList &marked) {
  int count = marked.getCount();
  archive.value(count);
  if (!archive.isRestoring()) {
    for (ObjectListIterator it(&marked); !it.isDone(); it.next()) {
      Object *object = it.currentObject();
      archive.link(object);
    }
    return;
  }
  if (count < 0 || count > OBJECT_LIST_CAPACITY) {
    archive.fail("too many objects marked for deletion");
    return;
  }
  marked.clear();
  for (int i = 0; i < count; i++) {
    Object *object = nullptr;
    archive.link(object);
    // A null must not get in: deleteMarked relies on each destructor to take its object off the
    // list, so a null entry would keep it looping for ever.
    if (object != nullptr) marked.insert(object);
  }
}

bool sameBox(Box a, Box b) {
  return a.getCorner().getX() == b.getCorner().getX() &&
         a.getCorner().getY() == b.getCorner().getY() && a.getHorizontal() == b.getHorizontal() &&
         a.getVertical() == b.getVertical();
}

/// The entry for id in a list sorted by id, or null.
std::pair<int, Object *> *findId(ReadingArchive::ObjectsById &objects, int id) {
  // Gives the first entry whose id is not below the wanted one, which may be a different id: among
  // 3, 7 and 9, asking for 8 lands on 9, and the check below turns that into null.
  const auto found = std::lower_bound(
      objects.begin(), objects.end(), id,
      [](const std::pair<int, Object *> &entry, int wanted) { return entry.first < wanted; });
  return found != objects.end() && found->first == id ? &*found : nullptr;
}

}  // namespace

bool WorldSnapshot::save() {
  bytes.clear();
  WorldManager &world = WorldManager::getInstance();
  const SnapshotRegistry &registry = SnapshotRegistry::getInstance();
  WritingArchive archive(bytes);

  WorldSettings settings;
  settings.last_id = world.last_id;
  settings.boundary = world.boundary;
  settings.view = world.view;
  settings.game_over = GameManager::getInstance().getGameOver();
  settings.background = GraphicsManager::getInstance().getBackgroundColor();
  settings.paused = GameManager::getInstance().isPaused();
  describe(archive, settings);

  const ObjectList &objects = world.all_objects;
  int count = objects.getCount();
  archive.value(count);
  for (ObjectListIterator it(&objects); !it.isDone(); it.next()) {
    Object *object = it.currentObject();
    int number = registry.classOf(*object);
    if (number < 0) {
      LogManager::getInstance().writeLog(
          "WorldSnapshot: cannot save object %d (type %s): its class is not registered",
          object->getId(), object->getType().c_str());
      // The table is half written at this point; with the bytes emptied, a later restore refuses
      // the snapshot at once.
      bytes.clear();
      return false;
    }
    int id = object->getId();
    archive.value(number);
    archive.value(id);
  }
  // States come after the whole table, so that a restore can have the objects in place before it
  // reads a state that may link to another one.
  for (ObjectListIterator it(&objects); !it.isDone(); it.next()) {
    it.currentObject()->describeState(archive);
  }
  archive.link(world.followed_object);
  describeMarked(archive, world.to_delete);
  registry.describeShared(archive);
  RandomSource::getInstance().describeState(archive);
  return true;
}

bool WorldSnapshot::restore() const {
  LogManager &log = LogManager::getInstance();
  if (bytes.size() == 0) {
    log.writeLog("WorldSnapshot: nothing to restore: the snapshot is empty");
    return false;
  }
  WorldManager &world = WorldManager::getInstance();
  const SnapshotRegistry &registry = SnapshotRegistry::getInstance();
  ByteReader reader(bytes.getBytes().data(), bytes.size());
  ReadingArchive archive(reader, objects_by_id);

  // What the snapshot holds is checked before the world is touched.
  WorldSettings settings;
  describe(archive, settings);
  int count = 0;
  archive.value(count);
  if (count < 0 || count > OBJECT_LIST_CAPACITY) archive.fail("object count out of range");
  saved_objects.clear();
  objects_by_id.clear();
  for (int i = 0; i < count && !reader.hasFailed(); i++) {
    int number = -1;
    int id = 0;
    archive.value(number);
    archive.value(id);
    if (number < 0 || number >= registry.getClassCount()) {
      archive.fail("an object of an unknown class");
    }
    saved_objects.emplace_back(number, id);
    objects_by_id.emplace_back(id, nullptr);
  }
  std::sort(objects_by_id.begin(), objects_by_id.end());
  // If two saved objects shared id 4, findId would give matchObjects the same entry for both. The
  // second would replace the first there, and the last pass would delete the first while order
  // still listed it.
  if (std::adjacent_find(objects_by_id.begin(), objects_by_id.end(),
                         [](const auto &a, const auto &b) { return a.first == b.first; }) !=
      objects_by_id.end()) {
    archive.fail("two objects have the same id");
  }
  if (reader.hasFailed()) {
    log.writeLog("WorldSnapshot: refused, the world is unchanged: %s at byte %zu",
                 reader.getError().c_str(), reader.getErrorOffset());
    return false;
  }

  // Nothing returns early between here and the reset below, as that would leave the flag set;
  // errors wait in the reader until the end.
  world.restoring = true;
  ObjectList order;
  if (!matchObjects(order)) archive.fail("an object could not be made");
  for (ObjectListIterator it(&order); !it.isDone() && !reader.hasFailed(); it.next()) {
    it.currentObject()->describeState(archive);
  }
  if (!sameBox(settings.boundary, world.boundary)) world.setBoundary(settings.boundary);
  // Follows the states and the boundary, so that the grid files objects by their restored
  // positions and extent. It also brings in an object made while the world was still full, which
  // insertObject had left out.
  world.reorder(order);
  archive.link(world.followed_object);
  describeMarked(archive, world.to_delete);
  registry.describeShared(archive);
  // Last: constructors that ran above drew numbers.
  RandomSource::getInstance().describeState(archive);
  // Objects made above may have taken new ids, so the counter goes back afterwards.
  world.last_id = settings.last_id;
  // Set directly, because setViewFollowing and setViewPosition would centre the view anew instead
  // of keeping the saved corner.
  world.view = settings.view;
  GameManager::getInstance().setGameOver(settings.game_over);
  GameManager::getInstance().setPaused(settings.paused);
  GraphicsManager::getInstance().setBackgroundColor(settings.background);
  world.restoring = false;

  if (!reader.hasFailed() && !reader.atEnd()) reader.fail("bytes left after the snapshot");
  if (reader.hasFailed()) {
    log.writeLog("WorldSnapshot: refused, the world is left partly restored: %s at byte %zu",
                 reader.getError().c_str(), reader.getErrorOffset());
    return false;
  }
  return true;
}

size_t WorldSnapshot::getSize() const { return bytes.size(); }

// Say the snapshot holds id 5 of class 2 and id 8 of class 1, and the world holds id 5 of class 2,
// id 8 of class 3 and id 9. Object 5 is kept, 8 is deleted and made again as class 1, and 9 goes
// in the last pass.
bool WorldSnapshot::matchObjects(ObjectList &order) const {
  WorldManager &world = WorldManager::getInstance();
  const SnapshotRegistry &registry = SnapshotRegistry::getInstance();
  world_by_id.clear();
  for (ObjectListIterator it(&world.all_objects); !it.isDone(); it.next()) {
    world_by_id.emplace_back(it.currentObject()->getId(), it.currentObject());
  }
  std::sort(world_by_id.begin(), world_by_id.end());

  bool made_all = true;
  for (const auto &[number, id] : saved_objects) {
    std::pair<int, Object *> *in_world = findId(world_by_id, id);
    Object *object = in_world != nullptr ? in_world->second : nullptr;
    if (in_world != nullptr) in_world->second = nullptr;
    if (object != nullptr && registry.classOf(*object) != number) {
      delete object;
      object = nullptr;
    }
    if (object == nullptr) object = registry.make(number);
    if (object == nullptr) {
      made_all = false;
      continue;
    }
    object->setId(id);
    order.insert(object);
    findId(objects_by_id, id)->second = object;
  }

  // Whatever else is in the world goes: objects the snapshot does not hold, and any that a
  // constructor made despite the restore.
  const ObjectList objects = world.all_objects;
  // Walks a copy, since each delete takes its object out of the world's list. Comparing the
  // pointer too removes a stray object that happens to carry a saved id.
  for (ObjectListIterator it(&objects); !it.isDone(); it.next()) {
    Object *object = it.currentObject();
    const std::pair<int, Object *> *saved = findId(objects_by_id, object->getId());
    if (saved == nullptr || saved->second != object) delete object;
  }
  return made_all;
}

}  // namespace bw
