#include "LevelWin.h"

#include "GameManager.h"

namespace {

// About five seconds at 33 ms a step: the chest's animation of six pictures, 20 steps
// each, runs through once and then some.
const int WIN_SCREEN_STEPS = 150;

}  // namespace

LevelWin::LevelWin() {
  if (!showTitle("winrar")) {
    return;
  }
  setColors(bw::BLACK, bw::WHITE);
  setLevelCountdown(WIN_SCREEN_STEPS);
  setSpriteSlowdown(20);
}

LevelWin::~LevelWin() {}

void LevelWin::spawnHeroes() {}

void LevelWin::spawnFoes() { bw::GameManager::getInstance().setGameOver(true); }
