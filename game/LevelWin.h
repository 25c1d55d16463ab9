#ifndef LEVELWIN_H
#define LEVELWIN_H

#include "Level.h"

/// The win screen: shows the animated chest for 150 steps (about five seconds), then ends the game.
class LevelWin : public Level {
 public:
  LevelWin();
  ~LevelWin() override;

  /// The win screen has no heroes.
  void spawnHeroes() override;
  /// Ends the game when the countdown runs out.
  void spawnFoes() override;
};

#endif
