#ifndef INSTRUCTION_H
#define INSTRUCTION_H

#include "Object.h"

/// The opening screen: two pictures over four dolphins; Q turns to the second, U starts
/// the game with the ground and the first stage, Escape ends it. Owned by the world.
class Instruction : public bw::Object {
 public:
  Instruction();

  int eventHandler(const bw::Event *event) override;
  void describeState(bw::StateArchive &archive) override;

 private:
  bool advanced;
  bool started;
};

#endif
