/*
 * Breaks positions and boxes down into ints for the archive's own value(int &), and rebuilds them
 * only when the archive is restoring.
 */
#include "StateArchive.h"

namespace bw {

void StateArchive::value(Position &position) {
  int x = position.getX();
  int y = position.getY();
  value(x);
  value(y);
  if (isRestoring()) position = Position(x, y);
}

void StateArchive::value(Box &box) {
  Position corner = box.getCorner();
  int horizontal = box.getHorizontal();
  int vertical = box.getVertical();
  value(corner);
  value(horizontal);
  value(vertical);
  if (isRestoring()) box = Box(corner, horizontal, vertical);
}

}  // namespace bw
