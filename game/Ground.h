#ifndef GROUND_H
#define GROUND_H

#include "Object.h"

/// The solid deck across the bottom of the screen that heroes stand on; stays for the
/// whole game. Owned by the world.
class Ground : public bw::Object {
 public:
  Ground();
  ~Ground() override;
};

#endif
