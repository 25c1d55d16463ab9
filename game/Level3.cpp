/*
 * Shifts its second corporal 40 columns left of where it spawns, then leads on to Level4.
 */
#include "Level3.h"

#include "Corporal.h"
#include "Dolphin.h"
#include "Level4.h"

Level3::Level3() { showTitle("the_deck"); }

Level3::~Level3() {
  if (leadsOn()) {
    new Level4;
  }
}

void Level3::spawnFoes() {
  setFoeCount(2);
  new Corporal;
  shiftLeft(new Corporal, 40);
  for (int i = 0; i < 4; i++) {
    new Dolphin;
  }
}
