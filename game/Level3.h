#ifndef LEVEL3_H
#define LEVEL3_H

#include "Level.h"

/// The third stage, "the_deck": two corporals, with four dolphins.
class Level3 : public Level {
 public:
  Level3();
  /// Leads to the next stage unless the game is over.
  ~Level3() override;

  void spawnFoes() override;
};

#endif
