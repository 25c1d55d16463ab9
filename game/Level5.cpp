/*
 * Spawns four enemies, the last three shifted left, and leads to the win screen when it ends.
 */
#include "Level5.h"

#include "Corporal.h"
#include "Foe.h"
#include "LevelWin.h"

Level5::Level5() { showTitle("the_hold"); }

Level5::~Level5() {
  if (leadsOn()) {
    new LevelWin;
  }
}

void Level5::spawnFoes() {
  setFoeCount(4);
  new Corporal;
  shiftLeft(new Corporal, 48);
  shiftLeft(new Corporal, 24);
  shiftLeft(new Foe, 36);
}
