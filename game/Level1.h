#ifndef LEVEL1_H
#define LEVEL1_H

#include "Level.h"

/// The first stage, "the_gunwale": one foe; sets the blue sea and the black ground.
class Level1 : public Level {
 public:
  Level1();
  /// Leads to the next stage unless the game is over.
  ~Level1() override;

  void spawnFoes() override;
};

#endif
