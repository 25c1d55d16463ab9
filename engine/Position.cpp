/*
 * Holds a pair of cell coordinates and stores whatever it is given, negative values included, with
 * no check against a screen.
 */
#include "Position.h"

namespace bw {

Position::Position(int new_x, int new_y) : x(new_x), y(new_y) {}

Position::Position() : x(0), y(0) {}

void Position::setX(int new_x) { x = new_x; }

int Position::getX() const { return x; }

void Position::setY(int new_y) { y = new_y; }

int Position::getY() const { return y; }

void Position::setXY(int new_x, int new_y) {
  x = new_x;
  y = new_y;
}

}  // namespace bw
