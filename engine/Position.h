#ifndef BW_POSITION_H
#define BW_POSITION_H

namespace bw {

/// A character cell: x to the right, y downward.
class Position {
 public:
  /// The cell in column x, row y.
  Position(int x, int y);
  Position();

  /// Sets the column.
  void setX(int x);
  /// The column, from 0 at the left.
  int getX() const;
  /// Sets the row.
  void setY(int y);
  /// The row, from 0 at the top.
  int getY() const;
  /// Sets column and row.
  void setXY(int x, int y);

 private:
  int x;
  int y;
};

}  // namespace bw

#endif
