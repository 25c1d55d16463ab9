#ifndef LEVEL2_H
#define LEVEL2_H

#include "Level.h"

/// The second stage, "the_forecastle": a corporal and a foe, with four dolphins.
class Level2 : public Level {
 public:
  Level2();
  /// Leads to the next stage unless the game is over.
  ~Level2() override;

  void spawnFoes() override;
};

#endif
