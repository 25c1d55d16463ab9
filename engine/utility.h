#ifndef BW_UTILITY_H
#define BW_UTILITY_H

#include <cstdint>
#include <string>

#include "Box.h"
#include "Position.h"

namespace bw {

class Object;

bool positionsIntersect(Position p1, Position p2);
/// True when the boxes share at least one cell (edges included).
bool boxIntersectsBox(Box a, Box b);
/// The object's box placed at its position in the world.
Box getWorldBox(const Object *object);
/// The object's box placed at where.
Box getWorldBox(const Object *object, Position where);
Position worldToView(Position world_pos);
Position viewToWorld(Position view_pos);
std::string toString(int i);
/// The int nearest to value: wide cell arithmetic brought back into an int.
int clampToInt(int64_t value);
/// a + b, held at the int limits instead of overflowing: cell arithmetic saturates.
int saturatedAdd(int a, int b);
/// a - b, held at the int limits instead of overflowing.
int saturatedSubtract(int a, int b);

}  // namespace bw

#endif
