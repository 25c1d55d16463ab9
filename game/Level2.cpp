/*
 * Sets no colours, so those already in use stay, and counts its two enemies before creating them.
 */
#include "Level2.h"

#include "Corporal.h"
#include "Dolphin.h"
#include "Foe.h"
#include "Level3.h"

Level2::Level2() { showTitle("the_forecastle"); }

Level2::~Level2() {
  if (leadsOn()) {
    new Level3;
  }
}

void Level2::spawnFoes() {
  setFoeCount(2);
  new Corporal;
  shiftLeft(new Foe, 40);
  for (int i = 0; i < 4; i++) {
    new Dolphin;
  }
}
