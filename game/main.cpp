#include <filesystem>
#include <string>

#include "GameManager.h"
#include "GraphicsManager.h"
#include "LogManager.h"
#include "Music.h"
#include "ResourceManager.h"
#include "game.h"
#include "paths.h"

namespace {

// The working directory, or "." when it cannot be named (it was removed, say).
std::string workingFolder() {
  std::error_code error;
  const std::filesystem::path cwd = std::filesystem::current_path(error);
  return error ? "." : cwd.string();
}

}  // namespace

int main() {
  bw::GameManager &game_manager = bw::GameManager::getInstance();

  // A working directory holding the font is the data folder, as it always was. Otherwise the
  // game plays from the data installed beside the program and logs to the user's state
  // folder, so it writes nothing where it was started. The font marks a data folder because
  // the game cannot start without it, while a folder named sprites/ or sounds/ is common.
  const std::string cwd = workingFolder();
  const std::string data_folder =
      bw::chooseDataFolder(cwd, bw::programFolder(), BW_DATA_FROM_PROGRAM, bw::FONT_FILE_DEFAULT);
  if (data_folder != cwd) {
    bw::ResourceManager::getInstance().setDataFolder(data_folder);
    if (bw::logToStateFolder() != 0) {
      return 1;
    }
  }

  bw::LogManager &log_manager = bw::LogManager::getInstance();
  log_manager.startUp();
  log_manager.setFlush(true);
  log_manager.writeLog("Playing from %s", data_folder.c_str());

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
