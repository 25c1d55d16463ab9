#ifndef LEVEL_H
#define LEVEL_H

#include <brimwick/Object.h>

// The level: places the walker and ends the game on Escape.
class Level : public bw::Object {
 public:
  Level();
  int eventHandler(const bw::Event *event) override;
};

#endif
