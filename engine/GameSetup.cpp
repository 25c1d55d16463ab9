/*
 * Keeps what the game says about itself and works out which font file to load. Title, file names
 * and font are plain fields that start at their defaults, while the data folder is passed straight
 * to the resource manager, so there is one copy of it. The engine's data folder is held apart from
 * the setup object, and fontPath falls back on it only for the default font.
 */
#include "GameSetup.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "ResourceManager.h"
#include "paths.h"

namespace bw {

namespace {

/// The installed engine data folder the game was built against; empty when unknown.
std::string &notedEngineData() {
  // Built on first use, because noteEngineDataFolder can run while another source file's globals
  // are still being initialised.
  static std::string folder;
  return folder;
}

/// The engine's own font where an installed engine keeps it: beside the installed program,
/// else where the engine the game was built against is. Empty when none is there.
std::string engineFont() {
  std::vector<std::filesystem::path> folders;
  const std::string program_folder = programFolder();
  if (!program_folder.empty()) {
    folders.push_back(std::filesystem::path(program_folder) / BW_ENGINE_DATA_FROM_PROGRAM);
  }
  if (!notedEngineData().empty()) folders.emplace_back(notedEngineData());
  for (const std::filesystem::path &folder : folders) {
    const std::filesystem::path font = (folder / FONT_FILE_DEFAULT).lexically_normal();
    // With an error code, a folder that cannot be examined counts as having no font instead of
    // throwing.
    std::error_code error;
    if (std::filesystem::exists(font, error)) return font.string();
  }
  return "";
}

}  // namespace

GameSetup::GameSetup()
    : title(WINDOW_TITLE_DEFAULT),
      log_file_name(LOGFILE_NAME),
      state_folder_name(STATE_FOLDER_NAME),
      font(FONT_FILE_DEFAULT) {}

GameSetup &GameSetup::getInstance() {
  // Never deleted, so it stays usable while other statics are destroyed at exit.
  static GameSetup *setup = new GameSetup;
  return *setup;
}

void GameSetup::setTitle(std::string new_title) { title = std::move(new_title); }

std::string GameSetup::getTitle() const { return title; }

void GameSetup::setLogFileName(std::string name) { log_file_name = std::move(name); }

std::string GameSetup::getLogFileName() const { return log_file_name; }

void GameSetup::setStateFolderName(std::string name) { state_folder_name = std::move(name); }

std::string GameSetup::getStateFolderName() const { return state_folder_name; }

void GameSetup::setDataFolder(std::string folder) {
  ResourceManager::getInstance().setDataFolder(std::move(folder));
}

std::string GameSetup::getDataFolder() const {
  return ResourceManager::getInstance().getDataFolder();
}

void GameSetup::setFont(std::string file) { font = std::move(file); }

std::string GameSetup::getFont() const { return font; }

std::string GameSetup::fontPath() const {
  const std::string game_font = ResourceManager::getInstance().dataPath(font);
  std::error_code error;
  // A font set to "my.ttf" returns its path here even when the file is missing; only "bw-font.ttf"
  // goes on to the engine's folders.
  if (font != FONT_FILE_DEFAULT || std::filesystem::exists(game_font, error)) return game_font;
  const std::string engine_font = engineFont();
  return engine_font.empty() ? game_font : engine_font;
}

bool GameSetup::noteEngineDataFolder(const char *folder) {
  notedEngineData() = folder;
  return true;
}

}  // namespace bw
