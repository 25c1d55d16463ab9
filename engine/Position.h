#ifndef BW_POSITION_H
#define BW_POSITION_H

namespace bw {

/// A character cell: x to the right, y downward.
class Position {
 public:
  Position(int x, int y);
  Position();

  void setX(int x);
  int getX() const;
  void setY(int y);
  int getY() const;
  void setXY(int x, int y);

 private:
  int x;
  int y;
};

}  // namespace bw

#endif
