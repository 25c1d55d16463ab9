#ifndef BW_TEST_LIST_WALK_WORLD_H
#define BW_TEST_LIST_WALK_WORLD_H

// The world manager's move as a plain walk over every object, in list order: the reference
// that the indexed collision search is held to, in the tests and in the benchmarks.

#include "Box.h"
#include "EventCollision.h"
#include "EventOut.h"
#include "GraphicsManager.h"
#include "Object.h"
#include "ObjectList.h"
#include "ObjectListIterator.h"
#include "Position.h"
#include "utility.h"

namespace bwtest {

/// The solid objects of `objects` that the object would meet at `where`, in list order.
inline bw::ObjectList listWalkCollisions(const bw::ObjectList &objects, const bw::Object *object,
                                         bw::Position where) {
  bw::ObjectList found;
  const bw::Box moved = bw::getWorldBox(object, where);
  for (bw::ObjectListIterator it(&objects); !it.isDone(); it.next()) {
    bw::Object *other = it.currentObject();
    if (other == object || !other->isSolid()) continue;
    if (bw::boxIntersectsBox(bw::getWorldBox(other), moved)) found.insert(other);
  }
  return found;
}

inline bool onScreen(bw::Position p) {
  const bw::GraphicsManager &graphics = bw::GraphicsManager::getInstance();
  return p.getX() >= 0 && p.getX() < graphics.getHorizontal() && p.getY() >= 0 &&
         p.getY() < graphics.getVertical();
}

/// The world manager's moveObject with its collision test walking `objects`: collision
/// events to both sides, the move refused (-1) between two blocking objects, and an out
/// event when the object leaves the screen.
inline int listWalkMove(const bw::ObjectList &objects, bw::Object *object, bw::Position where) {
  if (object->isSolid()) {
    const bw::ObjectList collisions = listWalkCollisions(objects, object, where);
    bool may_move = true;
    for (bw::ObjectListIterator it(&collisions); !it.isDone(); it.next()) {
      bw::Object *other = it.currentObject();
      const bw::EventCollision collision(object, other, where);
      object->eventHandler(&collision);
      other->eventHandler(&collision);
      if (object->getSolidness() == bw::BLOCKING && other->getSolidness() == bw::BLOCKING)
        may_move = false;
    }
    if (!may_move) return -1;
  }
  const bool was_on_screen = onScreen(object->getPosition());
  object->setPosition(where);
  if (was_on_screen && !onScreen(where)) {
    const bw::EventOut out;
    object->eventHandler(&out);
  }
  return 0;
}

}  // namespace bwtest

#endif
