#ifndef BW_COLOR_H
#define BW_COLOR_H

namespace bw {

/// The eight colours a character cell, a sprite or the background can take.
enum Color : int {
  BLACK,
  RED,
  GREEN,
  YELLOW,
  BLUE,
  MAGENTA,
  CYAN,
  WHITE,
};

}  // namespace bw

#endif
