#ifndef WALKER_H
#define WALKER_H

#include <brimwick/Object.h>

// The player: walks with the arrow keys and stays inside the world.
class Walker : public bw::Object {
 public:
  Walker();
  int eventHandler(const bw::Event *event) override;
};

#endif
