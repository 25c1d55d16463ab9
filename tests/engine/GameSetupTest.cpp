#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "GameSetup.h"
#include "LogManager.h"
#include "ResourceManager.h"
#include "ScratchFolder.h"
#include "paths.h"

namespace fs = std::filesystem;

namespace {

/// A file of one byte at the path, which it gives back as text.
std::string touch(const fs::path &file) {
  std::ofstream(file) << "x";
  return file.string();
}

}  // namespace

TEST(GameSetup, WithNoCallsEverySettingIsTheGamesOfOld) {
  const bw::GameSetup &setup = bw::GameSetup::getInstance();
  EXPECT_EQ(setup.getTitle(), "Brimwick");
  EXPECT_EQ(setup.getLogFileName(), "brimwick.log");
  EXPECT_EQ(setup.getStateFolderName(), "brimwick");
  EXPECT_EQ(setup.getDataFolder(), "");
  EXPECT_EQ(setup.getFont(), "bw-font.ttf");
  EXPECT_EQ(bw::LogManager::getInstance().getLogFile(), "brimwick.log");
  EXPECT_EQ(bw::stateLogFile("/state", nullptr), "/state/brimwick/brimwick.log");
  EXPECT_EQ(bw::stateLogFile(nullptr, "/home/ann"), "/home/ann/.local/state/brimwick/brimwick.log");
}

TEST(GameSetup, TheLogAndStateFolderNamesReachTheLogManagerAndTheStateLog) {
  bw::GameSetup &setup = bw::GameSetup::getInstance();
  setup.setLogFileName("cove.log");
  setup.setStateFolderName("cove");
  EXPECT_EQ(bw::LogManager::getInstance().getLogFile(), "cove.log");
  EXPECT_EQ(bw::stateLogFile("/state", nullptr), "/state/cove/cove.log");

  // A path set on the log manager itself still wins, as it did.
  bw::LogManager::getInstance().setLogFile("/elsewhere/own.log");
  EXPECT_EQ(bw::LogManager::getInstance().getLogFile(), "/elsewhere/own.log");

  setup.setDataFolder("/games/cove");
  EXPECT_EQ(bw::ResourceManager::getInstance().getDataFolder(), "/games/cove");
  EXPECT_EQ(bw::ResourceManager::getInstance().dataPath("sprites/a.txt"),
            "/games/cove/sprites/a.txt");
}

TEST(GameSetup, TheFontIsTheGamesWhenItHasOneElseTheEnginesInstalledOne) {
  bw::GameSetup &setup = bw::GameSetup::getInstance();
  const bwtest::ScratchFolder game;
  const bwtest::ScratchFolder engine;
  const std::string engine_font = touch(engine.path() / "bw-font.ttf");
  setup.setDataFolder(game.path().string());

  // No font in the game's data and no engine data known: the game's path, to be reported.
  EXPECT_EQ(setup.fontPath(), (game.path() / "bw-font.ttf").string());

  bw::GameSetup::noteEngineDataFolder(engine.path().c_str());
  EXPECT_EQ(setup.fontPath(), engine_font) << "a game without a font gets the engine's";

  const std::string game_font = touch(game.path() / "bw-font.ttf");
  EXPECT_EQ(setup.fontPath(), game_font) << "the game's own font comes first";

  // A font the game chose is never swapped for the engine's, even when it is missing.
  setup.setFont("fonts/mine.ttf");
  EXPECT_EQ(setup.fontPath(), (game.path() / "fonts/mine.ttf").string());
  setup.setFont("/abs/mine.ttf");
  EXPECT_EQ(setup.fontPath(), "/abs/mine.ttf");
}
