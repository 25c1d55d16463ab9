#ifndef BW_BOX_H
#define BW_BOX_H

#include "Position.h"

namespace bw {

/// A rectangle of cells: a corner and extents, both ends included
/// (a w x h sprite has extents w - 1 and h - 1).
class Box {
 public:
  Box();
  /// Stores the values unchecked.
  Box(Position corner, int horizontal, int vertical);

  /// Moves the box's top-left corner.
  void setCorner(Position corner);
  /// The box's top-left corner.
  Position getCorner() const;
  /// Logs a negative extent, then stores it anyway.
  void setHorizontal(int horizontal);
  /// The width in cells.
  int getHorizontal() const;
  /// Logs a negative extent, then stores it anyway.
  void setVertical(int vertical);
  /// The height in cells.
  int getVertical() const;

 private:
  Position corner;
  int horizontal;
  int vertical;
};

}  // namespace bw

#endif
