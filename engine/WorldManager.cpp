#include "WorldManager.h"

#include "EventCollision.h"
#include "EventOut.h"
#include "GraphicsManager.h"
#include "LogManager.h"
#include "Object.h"
#include "ObjectListIterator.h"
#include "ViewObject.h"
#include "utility.h"

namespace bw {

namespace {

/// Whether the position lies on the window's grid of cells.
bool onScreen(Position position) {
  const GraphicsManager &graphics_manager = GraphicsManager::getInstance();
  return position.getX() >= 0 && position.getX() < graphics_manager.getHorizontal() &&
         position.getY() >= 0 && position.getY() < graphics_manager.getVertical();
}

}  // namespace

WorldManager::WorldManager() : followed_object(nullptr), last_id(0), restoring(false) {
  setType("WorldManager");
  setBoundary(Box(Position(0, 0), 160, 48));
}

WorldManager &WorldManager::getInstance() {
  static WorldManager *world_manager = new WorldManager;
  return *world_manager;
}

// The lists are empty after construction and after shutDown; a second start-up keeps the
// objects it holds rather than forgetting (and leaking) them.
int WorldManager::startUp() { return Manager::startUp(); }

void WorldManager::shutDown() {
  // Destructors may create objects (a level making the next one); repeat until none is left.
  // Objects the full world refused wait in to_delete and go too.
  while (!all_objects.isEmpty() || !to_delete.isEmpty()) {
    const ObjectList objects = all_objects;
    for (ObjectListIterator it(&objects); !it.isDone(); it.next()) delete it.currentObject();
    deleteMarked();
  }
  Manager::shutDown();
}

int WorldManager::insertObject(Object *object) {
  if (all_objects.insert(object) != 0) {
    // Nobody else would ever delete it: it is deleted with the objects marked this frame.
    LogManager::getInstance().writeLog(
        "World is full (%d objects)! Object %d is left out and deleted at the end of the update.",
        OBJECT_LIST_CAPACITY, object->getId());
    if (markForDelete(object) != 0) {
      LogManager::getInstance().writeLog("Object %d cannot be marked for deletion either!",
                                         object->getId());
    }
    return -1;
  }
  grid.insert(object);
  return 0;
}

int WorldManager::removeObject(Object *object) {
  // A deleted object must never be deleted again or followed.
  to_delete.remove(object);
  if (object == followed_object) followed_object = nullptr;
  if (all_objects.remove(object) != 0) return -1;
  grid.remove(object);
  return 0;
}

void WorldManager::objectChanged(Object *object) { grid.update(object); }

int WorldManager::takeId() { return ++last_id; }

void WorldManager::reorder(const ObjectList &order) {
  all_objects = order;
  grid.refile(all_objects);
}

ObjectList WorldManager::getAllObjects() const { return all_objects; }

int WorldManager::markForDelete(Object *object) {
  const bool was_marked = to_delete.remove(object) == 0;
  const bool appended = to_delete.insert(object) == 0;
  return (!appended || was_marked) ? 1 : 0;
}

void WorldManager::update() {
  for (ObjectListIterator it(&all_objects); !it.isDone(); it.next()) {
    Object *object = it.currentObject();
    const int x_step = object->getXVelocityStep();
    const int y_step = object->getYVelocityStep();
    if (x_step == 0 && y_step == 0) continue;
    const Position position = object->getPosition();
    moveObject(object, Position(saturatedAdd(position.getX(), x_step),
                                saturatedAdd(position.getY(), y_step)));
  }
  deleteMarked();
}

void WorldManager::deleteMarked() {
  // Each deleted object leaves to_delete in its destructor (removeObject); objects marked
  // by destructors are appended and deleted in the same pass.
  while (!to_delete.isEmpty()) {
    ObjectListIterator first(&to_delete);
    delete first.currentObject();
  }
}

void WorldManager::draw() {
  for (int altitude = 0; altitude <= 4; altitude++) {
    for (ObjectListIterator it(&all_objects); !it.isDone(); it.next()) {
      Object *object = it.currentObject();
      if (object->getAltitude() != altitude) continue;
      // View objects sit relative to the view, so their world box says nothing.
      if (boxIntersectsBox(getWorldBox(object), view) ||
          dynamic_cast<ViewObject *>(object) != nullptr) {
        object->draw();
      }
    }
  }
}

int WorldManager::moveObject(Object *object, Position where) {
  if (object->isSolid()) {
    const ObjectList collisions = isCollision(object, where);
    if (!collisions.isEmpty()) {
      bool may_move = true;
      for (ObjectListIterator it(&collisions); !it.isDone(); it.next()) {
        Object *other = it.currentObject();
        const EventCollision collision(object, other, where);
        object->eventHandler(&collision);
        other->eventHandler(&collision);
        if (object->getSolidness() == BLOCKING && other->getSolidness() == BLOCKING) {
          may_move = false;
        }
      }
      if (!may_move) return -1;
    }
  }

  const bool was_on_screen = onScreen(object->getPosition());
  const bool goes_off_screen = !onScreen(where);
  object->setPosition(where);
  if (was_on_screen && goes_off_screen) {
    const EventOut out;
    object->eventHandler(&out);
  }
  if (object == followed_object) setViewPosition(where);
  return 0;
}

ObjectList WorldManager::isCollision(Object *object, Position where) const {
  ObjectList collisions;
  grid.findCollisions(object, getWorldBox(object, where), collisions);
  return collisions;
}

void WorldManager::setBoundary(Box new_boundary) {
  boundary = new_boundary;
  grid.setBoundary(boundary);
}

Box WorldManager::getBoundary() const { return boundary; }

void WorldManager::setView(Box new_view) { view = new_view; }

Box WorldManager::getView() const { return view; }

void WorldManager::setViewPosition(Position where) {
  const int h = view.getHorizontal();
  const int v = view.getVertical();
  const int boundary_h = boundary.getHorizontal();
  const int boundary_v = boundary.getVertical();

  int x = saturatedSubtract(where.getX(), h / 2);
  if (x > saturatedSubtract(boundary_h, h)) x = saturatedSubtract(boundary_h, h);
  if (x < 0) x = 0;
  int y = saturatedSubtract(where.getY(), v / 2);
  if (y > saturatedSubtract(boundary_v, v)) y = saturatedSubtract(boundary_v, v);
  if (y < 0) y = 0;
  view.setCorner(Position(x, y));
}

int WorldManager::setViewFollowing(Object *object) {
  if (object == nullptr) {
    followed_object = nullptr;
    return 0;
  }
  bool in_world = false;
  for (ObjectListIterator it(&all_objects); !it.isDone(); it.next()) {
    if (it.currentObject() == object) in_world = true;
  }
  if (!in_world) return -1;
  followed_object = object;
  setViewPosition(object->getPosition());
  return 0;
}

Object *WorldManager::getViewFollowing() const { return followed_object; }

bool WorldManager::isRestoring() const { return restoring; }

}  // namespace bw
