/*
 * Box and coordinate arithmetic shared by the world and its view. Sums and differences of cells go
 * through the saturated functions, which compute in 64 bits and clamp to int, so a position near
 * the int limits stops there instead of wrapping round to the other side.
 */
#include "utility.h"

#include <algorithm>
#include <climits>

#include "Object.h"
#include "WorldManager.h"

namespace bw {

namespace {

/// True when value lies between the two ends, both included, whichever end is larger.
bool isBetween(int end1, int value, int end2) {
  return (end1 >= value && value >= end2) || (end2 >= value && value >= end1);
}

/// True when one segment's start lies inside the other segment, ends included.
bool linesOverlap(int start1, int extent1, int start2, int extent2) {
  // With extents that are not negative, the segment that starts later starts inside the other
  // whenever they meet, so testing both starts is enough. 0 to 3 and 3 to 5 meet, because 3
  // belongs to both.
  return isBetween(start2, start1, saturatedAdd(start2, extent2)) ||
         isBetween(start1, start2, saturatedAdd(start1, extent1));
}

}  // namespace

bool positionsIntersect(Position p1, Position p2) {
  return p1.getX() == p2.getX() && p1.getY() == p2.getY();
}

bool boxIntersectsBox(Box a, Box b) {
  if (!linesOverlap(a.getCorner().getX(), a.getHorizontal(), b.getCorner().getX(),
                    b.getHorizontal())) {
    return false;
  }
  return linesOverlap(a.getCorner().getY(), a.getVertical(), b.getCorner().getY(), b.getVertical());
}

Box getWorldBox(const Object *object) { return getWorldBox(object, object->getPosition()); }

Box getWorldBox(const Object *object, Position where) {
  const Box box = object->getBox();
  // The box's corner is relative to the object: corner (-1, -1) placed at (10, 5) gives (9, 4).
  const Position corner(saturatedAdd(box.getCorner().getX(), where.getX()),
                        saturatedAdd(box.getCorner().getY(), where.getY()));
  return Box(corner, box.getHorizontal(), box.getVertical());
}

Position worldToView(Position world_pos) {
  const Position view_corner = WorldManager::getInstance().getView().getCorner();
  // With the view's corner at (100, 10), world cell (105, 12) is view cell (5, 2); viewToWorld()
  // adds the corner back.
  return Position(saturatedSubtract(world_pos.getX(), view_corner.getX()),
                  saturatedSubtract(world_pos.getY(), view_corner.getY()));
}

Position viewToWorld(Position view_pos) {
  const Position view_corner = WorldManager::getInstance().getView().getCorner();
  return Position(saturatedAdd(view_corner.getX(), view_pos.getX()),
                  saturatedAdd(view_corner.getY(), view_pos.getY()));
}

std::string toString(int i) { return std::to_string(i); }

int clampToInt(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// Widening one operand makes the whole sum 64-bit, where two ints cannot overflow: 2147483647 + 1
// is clamped back to 2147483647.
int saturatedAdd(int a, int b) { return clampToInt(static_cast<int64_t>(a) + b); }

int saturatedSubtract(int a, int b) { return clampToInt(static_cast<int64_t>(a) - b); }

}  // namespace bw
