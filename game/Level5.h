#ifndef LEVEL5_H
#define LEVEL5_H

#include "Level.h"

/// The last stage, "the_hold": three corporals and a foe.
class Level5 : public Level {
 public:
  Level5();
  /// Leads to the next stage unless the game is over.
  ~Level5() override;

  void spawnFoes() override;
};

#endif
