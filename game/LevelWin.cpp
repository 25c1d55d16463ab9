#include "LevelWin.h"

#include "GameManager.h"

namespace {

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
