/*
 * Recolours background and ground, then spawns four enemies, three of them shifted left by
 * different distances to spread them out.
 */
#include "Level4.h"

#include "Corporal.h"
#include "Foe.h"
#include "Level5.h"

Level4::Level4() {
  if (!showTitle("the_brig")) {
    return;
  }
  setColors(bw::BLACK, bw::WHITE);
}

Level4::~Level4() {
  if (leadsOn()) {
    new Level5;
  }
}

void Level4::spawnFoes() {
  setFoeCount(4);
  new Corporal;
  shiftLeft(new Corporal, 60);
  shiftLeft(new Foe, 40);
  shiftLeft(new Foe, 20);
}
