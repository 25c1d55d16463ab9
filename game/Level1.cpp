/*
 * Opens play with a single foe; its destructor creates Level2 when the stage ends.
 */
#include "Level1.h"

#include "Foe.h"
#include "Level2.h"

Level1::Level1() {
  if (!showTitle("the_gunwale")) {
    return;
  }
  setColors(bw::BLUE, bw::BLACK);
}

Level1::~Level1() {
  if (leadsOn()) {
    new Level2;
  }
}

void Level1::spawnFoes() {
  setFoeCount(1);
  new Foe;
}
