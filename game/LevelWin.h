#ifndef LEVELWIN_H
#define LEVELWIN_H

#include "Level.h"

/// The win screen: shows the animated chest for 10000 steps (about five and a half minutes,
/// unless Escape ends it sooner), then ends the game.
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
