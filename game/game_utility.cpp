/*
 * Answers the questions that fighting and aiming ask about the world: who is nearest, whether a
 * foe stands between two objects, and whether a box reaches a column. The searches walk the
 * world's object list in order and tell objects apart by their type string, so a renamed type must
 * be changed here too. Distances are measured in x only.
 */
#include "game_utility.h"

#include <algorithm>

#include "Box.h"
#include "ObjectList.h"
#include "ObjectListIterator.h"
#include "WorldManager.h"
#include "utility.h"

namespace {

bool isFoe(const bw::Object *object) {
  const std::string type = object->getType();
  return type == "Foe" || type == "Corporal";
}

int xDistance(const bw::Object *object, int x) {
  return game_utility::abs(object->getPosition().getX() - x);
}

}  // namespace

int game_utility::abs(int value) { return value > 0 ? value : 0 - value; }

bw::Object *nearestHero(bw::Position position) {
  const bw::ObjectList objects = bw::WorldManager::getInstance().getAllObjects();
  const int x = position.getX();
  bw::Object *best = nullptr;
  for (bw::ObjectListIterator it(&objects); !it.isDone(); it.next()) {
    bw::Object *object = it.currentObject();
    if (object->getType() != "Hero") {
      continue;
    }
    // The strict comparison keeps the earlier object on a tie: with heroes at x 4 and 8 and a
    // position at 6, the first in the list wins.
    if (!best || xDistance(object, x) < xDistance(best, x)) {
      best = object;
    }
  }
  return best;
}

bw::Object *nearestFoe(bw::Object *object, FACING facing) {
  const bw::ObjectList objects = bw::WorldManager::getInstance().getAllObjects();
  const int x0 = object->getPosition().getX();
  bw::Object *best = nullptr;
  for (bw::ObjectListIterator it(&objects); !it.isDone(); it.next()) {
    bw::Object *candidate = it.currentObject();
    if (!isFoe(candidate)) {
      continue;
    }
    const int x = candidate->getPosition().getX();
    // Reached only when object is itself a foe, since other types were skipped above.
    if (candidate == object) {
      break;
    }
    // A foe on the wrong side ends the whole search, not just its own turn, so the result depends
    // on list order. A foe in the same column passes both side checks.
    if (facing == FACING_LEFT && x0 < x) {
      break;
    }
    if (facing != FACING_LEFT && x < x0) {
      break;
    }
    if (!best || xDistance(candidate, x0) < xDistance(best, x0)) {
      best = candidate;
    }
  }
  return best;
}

bool detectEnemies(bw::Object *object1, bw::Object *object2) {
  if (!object1 || !object2) {
    return true;
  }
  const bw::Position p1 = object1->getPosition();
  const bw::Position p2 = object2->getPosition();
  // Positions (10,5) and (4,8) give corner (4,5), width 6 and height 3, whichever object comes
  // first.
  const bw::Box between(
      bw::Position(std::min(p1.getX(), p2.getX()), std::min(p1.getY(), p2.getY())),
      game_utility::abs(p1.getX() - p2.getX()), game_utility::abs(p1.getY() - p2.getY()));

  const bw::ObjectList objects = bw::WorldManager::getInstance().getAllObjects();
  for (bw::ObjectListIterator it(&objects); !it.isDone(); it.next()) {
    bw::Object *object = it.currentObject();
    if (object->isSolid() && bw::boxIntersectsBox(bw::getWorldBox(object), between) &&
        object != object1 && object != object2 && isFoe(object)) {
      return true;
    }
  }
  return false;
}

bool reachesPast(const bw::Object *object, FACING facing, int x) {
  // The box corner is relative to the position: position x 10, corner x -1 and width 3 give left 9
  // and right 12.
  const int left = object->getPosition().getX() + object->getBox().getCorner().getX();
  const int right = left + object->getBox().getHorizontal();
  if (facing == FACING_LEFT) {
    return left < x;
  }
  if (facing == FACING_RIGHT) {
    return right > x;
  }
  return false;
}
