#include "LevelWin.h"

#include "GameManager.h"

namespace {

// About five and a half minutes at 33 ms a step, for the players to enjoy their chest;
// Escape ends it sooner.
const int WIN_SCREEN_STEPS = 10000;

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
