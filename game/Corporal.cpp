/*
 * Replaces the sprites and decisions of Foe with a corporal's; the steps stay Foe's.
 */
#include "Corporal.h"

#include "game_utility.h"

Corporal::Corporal() {
  useSpriteSet("corporal");
  setType("Corporal");
}

Corporal::~Corporal() {}

void Corporal::onStep() { Foe::onStep(); }

void Corporal::makeDecision() {
  decision_count = (decision_count + 1) % 23;
  const int d = decision_count;
  if (d < 20) {
    // Of decisions 0 to 19, five walk: 0, 4, 8, 12 and 16.
    decide(d % 4 == 0 ? MOVE : IDLE);
  } else if (d < 22) {
    decide(STAB);
  } else {
    decide(detectEnemies(nearestHero(getPosition()), this) ? STAB : SHOOT);
  }
}
