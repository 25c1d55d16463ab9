// The game's start: tells the engine about the game, starts it, loads the sprites, builds
// the level and runs the loop until the level ends it.
#include <brimwick/GameManager.h>
#include <brimwick/GameSetup.h>
#include <brimwick/LogManager.h>
#include <brimwick/ResourceManager.h>

#include "Level.h"

int main() {
  // [setup]
  bw::GameSetup &setup = bw::GameSetup::getInstance();
  setup.setTitle("My Game");
  setup.setLogFileName("mygame.log");
  setup.setStateFolderName("mygame");
  setup.setDataFolder(GAME_DATA_FOLDER);
  // [setup]

  // [loop]
  bw::GameManager &game_manager = bw::GameManager::getInstance();
  if (game_manager.startUp() != 0) {
    game_manager.shutDown();
    return 1;
  }
  // [resources]
  if (bw::ResourceManager::getInstance().loadSprite("sprites/walker.txt", "walker") != 0) {
    bw::LogManager::getInstance().writeLog("The walker's sprite did not load");
    game_manager.shutDown();
    return 1;
  }
  // [resources]
  new Level;
  game_manager.run();
  game_manager.shutDown();
  return 0;
  // [loop]
}
