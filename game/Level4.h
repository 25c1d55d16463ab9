#ifndef LEVEL4_H
#define LEVEL4_H

#include "Level.h"

/// The fourth stage, "the_brig": two corporals and two foes below deck, on black with a white
/// ground.
class Level4 : public Level {
 public:
  Level4();
  /// Leads to the next stage unless the game is over.
  ~Level4() override;

  void spawnFoes() override;
};

#endif
