#ifndef DOLPHIN_H
#define DOLPHIN_H

#include "Object.h"

/// Scenery swimming rightwards behind everything; restarts at the left edge when it
/// leaves the screen and leaves the world when the stage ends. Owned by the world.
class Dolphin : public bw::Object {
 public:
  Dolphin();
  ~Dolphin() override;

  int eventHandler(const bw::Event *event) override;
  /// Back to column 0 on a random row above the ground, at a random speed.
  void out();
};

#endif
