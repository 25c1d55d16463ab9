#include "GameManager.h"
#include "GraphicsManager.h"
#include "LogManager.h"
#include "Music.h"
#include "ResourceManager.h"
#include "game.h"

int main() {
  bw::GameManager &game_manager = bw::GameManager::getInstance();

  bw::LogManager &log_manager = bw::LogManager::getInstance();
  log_manager.startUp();
  log_manager.setFlush(true);

  if (game_manager.startUp() != 0) {
    log_manager.writeLog("Game Manager didn't start up!");
    game_manager.shutDown();
    return 1;
  }

  bw::GraphicsManager::getInstance().setBackgroundColor(bw::BLUE);
  loadResources();
  populateWorld();

  bw::Music *theme = bw::ResourceManager::getInstance().getMusic("theme");
  if (theme) {
    theme->play(true);
  }

  game_manager.run();
  game_manager.shutDown();
  return 0;
}
