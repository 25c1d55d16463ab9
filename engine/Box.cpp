/*
 * Keeps a corner and two extents as plain values; a negative extent passed to a setter is reported
 * through LogManager but not rejected, so code using the getters must cope with one.
 */
#include "Box.h"

#include "LogManager.h"

namespace bw {

Box::Box() : corner(), horizontal(0), vertical(0) {
  setHorizontal(0);
  setVertical(0);
}

// Bypasses the setters, so a negative extent given here leaves no log line.
Box::Box(Position new_corner, int new_horizontal, int new_vertical)
    : corner(new_corner), horizontal(new_horizontal), vertical(new_vertical) {}

void Box::setCorner(Position new_corner) { corner = new_corner; }

Position Box::getCorner() const { return corner; }

void Box::setHorizontal(int new_horizontal) {
  if (new_horizontal < 0) {
    LogManager::getInstance().writeLog("Trying to set Box's width to a negative number! (%d)",
                                       new_horizontal);
  }
  horizontal = new_horizontal;
}

int Box::getHorizontal() const { return horizontal; }

void Box::setVertical(int new_vertical) {
  if (new_vertical < 0) {
    LogManager::getInstance().writeLog("Trying to set Box's height to a negative number! (%d)",
                                       new_vertical);
  }
  vertical = new_vertical;
}

int Box::getVertical() const { return vertical; }

}  // namespace bw
