#ifndef LEVEL_H
#define LEVEL_H

#include <string>

#include "Color.h"
#include "Object.h"
#include "Sprite.h"

class Hero;

/// One stage: shows its title for a countdown, then spawns the heroes and foes, counts
/// the foes down and leaves the world when none is left; its destruction leads to the
/// next stage and sends the level-up event. Owned by the world.
class Level : public bw::Object {
 public:
  Level();
  /// Sends the level-up event unless the game is over.
  ~Level() override;

  /// The level being played; creates a base level when there is none.
  static Level *getCurrentLevel();

  /// Places Hero1 at (16, 20) and Hero2 at (32, 20).
  virtual void spawnHeroes();
  /// Creates the stage's foes and sets their count; the base level has none.
  virtual void spawnFoes();

  void setFoeCount(int count);
  int getFoeCount() const;
  void setLevelCountdown(int steps);
  int getLevelCountdown() const;
  Hero *getFirstHero() const;
  Hero *getSecondHero() const;

  /// Escape ends the game; steps run the countdown and end the game once both heroes died.
  int eventHandler(const bw::Event *event) override;
  void describeState(bw::StateArchive &archive) override;
  /// Describes the stages' shared state: the current level and the colour a stage gave the
  /// shared ground sprite.
  static void describeShared(bw::StateArchive &archive);
  /// Forgets a destroyed hero of this level.
  void heroHasDied(Hero *hero);
  /// Counts one foe off; at 0 or below the level leaves the world.
  void decrementFoeCount();

 protected:
  /// The blank sprite shown once play starts.
  bw::Sprite *ownSprite() override;
  /// Whether a finishing stage leads on (the level-up event, the next stage): not once the
  /// game is over, nor while a snapshot is restored.
  static bool leadsOn();
  /// Shows the title sprite centred on row 4; false (logged) when it is not loaded.
  bool showTitle(const std::string &label);
  /// Sets the background and the shared ground sprite's colour.
  static void setColors(bw::Color background, bw::Color ground);
  /// Moves a freshly spawned foe the given number of columns left of where it stands.
  static void shiftLeft(bw::Object *foe, int columns);

 private:
  static Level *current_level;

  int foe_count;
  int level_countdown;
  Hero *first_hero;
  Hero *second_hero;
  // Shown once play starts: a frameless sprite draws nothing. Owned here.
  bw::Sprite blank_sprite;
};

#endif
