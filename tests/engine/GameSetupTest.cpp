#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "GameSetup.h"
#include "LogManager.h"
#include "ResourceManager.h"
#include "paths.h"

namespace fs = std::filesystem;

namespace {

/// A fresh folder under the tests' scratch folder, removed with the value.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string &name)
      : path(fs::path(BW_TEST_OUTPUT_DIR) / ("game-setup-" + name)) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~ScratchFolder() { fs::remove_all(path); }
  ScratchFolder(const ScratchFolder &) = delete;
  ScratchFolder &operator=(const ScratchFolder &) = delete;

  std::string file(const std::string &name) const {
    std::ofstream(path / name) << "x";
    return (path / name).string();
  }

  const fs::path path;
};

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
  const ScratchFolder game("game");
  const ScratchFolder engine("engine");
  const std::string engine_font = engine.file("bw-font.ttf");
  setup.setDataFolder(game.path.string());

  // No font in the game's data and no engine data known: the game's path, to be reported.
  EXPECT_EQ(setup.fontPath(), (game.path / "bw-font.ttf").string());

  bw::GameSetup::noteEngineDataFolder(engine.path.c_str());
  EXPECT_EQ(setup.fontPath(), engine_font) << "a game without a font gets the engine's";

  const std::string game_font = game.file("bw-font.ttf");
  EXPECT_EQ(setup.fontPath(), game_font) << "the game's own font comes first";

  // A font the game chose is never swapped for the engine's, even when it is missing.
  setup.setFont("fonts/mine.ttf");
  EXPECT_EQ(setup.fontPath(), (game.path / "fonts/mine.ttf").string());
  setup.setFont("/abs/mine.ttf");
  EXPECT_EQ(setup.fontPath(), "/abs/mine.ttf");
}
