#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "CommandLine.h"
#include "GameManager.h"
#include "GameSetup.h"
#include "GraphicsManager.h"
#include "InputManager.h"
#include "KeysScreen.h"
#include "LogManager.h"
#include "NetworkGame.h"
#include "Program.h"
#include "ReplayPlayer.h"
#include "ReplayRecorder.h"
#include "RollbackCheck.h"
#include "SettingsFile.h"
#include "SettingsKeeper.h"
#include "StateHash.h"
#include "game.h"
#include "paths.h"

namespace {

// The working directory, or "." when it cannot be named (it was removed, say).
std::string workingFolder() {
  std::error_code error;
  // This overload reports a failure through error instead of throwing.
  const std::filesystem::path cwd = std::filesystem::current_path(error);
  return error ? "." : cwd.string();
}

// The exit status of a replay that has run, after telling how it went.
int replayStatus(const bw::ReplayPlayer &player, const std::string &path, bool verify,
                 double seconds) {
  switch (player.getOutcome()) {
    case bw::ReplayPlayer::ENDED:
      if (verify) {
        // The frame time is in milliseconds: 900 frames of 33 ms make 29.7 game seconds, which
        // verified in 0.5 s print as 59 times real time.
        const double game_seconds = static_cast<double>(player.getFrames()) *
                                    bw::GameManager::getInstance().getFrameTime() / 1000.0;
        printf("%s: %lld frames verified, final state hash %s, in %.2f s (%.0f times real time)\n",
               path.c_str(), static_cast<long long>(player.getFrames()),
               bw::hashToText(player.getLastHash()).c_str(), seconds,
               seconds > 0 ? game_seconds / seconds : 0.0);
      }
      return EXIT_OK;
    case bw::ReplayPlayer::STOPPED:
      return EXIT_OK;
    case bw::ReplayPlayer::DIFFERS:
      report(player.getMessage());
      return EXIT_DIFFERS;
    // Both leave the switch for the refusal below; a replay still PLAYING after the run did not
    // come to an end of its own.
    case bw::ReplayPlayer::BAD_FILE:
    case bw::ReplayPlayer::PLAYING:
      break;
  }
  report(player.getMessage());
  return EXIT_REFUSED;
}

}  // namespace

int main(int argc, char *argv[]) {
  CommandLine command_line;
  // The meeting server, when --via names none: the environment's, else the settings'.
  const char *environment_server = getenv("BRIMWICK_SERVER");
  Settings chosen;
  SettingsFile settings_file(SettingsFile::defaultPath());
  if (environment_server == nullptr) settings_file.read(chosen);
  const std::string default_server =
      environment_server != nullptr ? environment_server : chosen.server;
  const std::string server_source =
      environment_server != nullptr ? "BRIMWICK_SERVER" : settings_file.getPath();
  switch (command_line.parse(argc, argv, default_server, server_source)) {
    case CommandLine::HELP:
      printf("%s", command_line.usage().c_str());
      return EXIT_OK;
    case CommandLine::VERSION:
      printf("pirates %s\n", BW_GAME_VERSION);
      return EXIT_OK;
    case CommandLine::USAGE_ERROR:
      fprintf(stderr, "pirates: %s\n%s", command_line.getError().c_str(),
              command_line.usage().c_str());
      return EXIT_REFUSED;
    case CommandLine::PLAY:
      break;
  }
  const std::string &record_path = command_line.getRecordPath();
  const std::string &replay_path = command_line.getReplayPath();

  bw::GameManager &game_manager = bw::GameManager::getInstance();

  // A working directory holding the font is the data folder, as it always was. Otherwise the
  // game plays from the data installed beside the program and logs to the user's state
  // folder, so it writes nothing where it was started. The font marks a data folder because
  // the game cannot start without it, while a folder named sprites/ or sounds/ is common.
  const std::string cwd = workingFolder();
  const std::string data_folder =
      bw::chooseDataFolder(cwd, bw::programFolder(), BW_DATA_FROM_PROGRAM, bw::FONT_FILE_DEFAULT);
  if (data_folder != cwd) {
    bw::GameSetup::getInstance().setDataFolder(data_folder);
    if (bw::logToStateFolder() != 0) {
      return EXIT_NO_ENGINE;
    }
  }

  bw::LogManager &log_manager = bw::LogManager::getInstance();
  log_manager.startUp();
  log_manager.setFlush(true);
  log_manager.writeLog("Playing from %s", data_folder.c_str());

  // A replay file is read before anything opens, so a bad one costs no window.
  bw::ReplayPlayer player;
  if (!replay_path.empty() && player.open(replay_path) != 0) {
    report(player.getMessage());
    return EXIT_REFUSED;
  }
  game_manager.setHeadless(command_line.getVerify() || command_line.getNoWindow());
  game_manager.setPaced(!command_line.getVerify());

  if (game_manager.startUp() != 0) {
    log_manager.writeLog("Game Manager didn't start up!");
    game_manager.shutDown();
    return EXIT_NO_ENGINE;
  }

  bw::GraphicsManager::getInstance().setBackgroundColor(bw::BLUE);
  loadResources();
  setUpPause();

  // The player's settings, for a game in the window; a check without one reads none.
  SettingsKeeper keeper(game_manager.isHeadless() ? "" : SettingsFile::defaultPath());
  keeper.start();
  bw::InputManager::getInstance().setFullscreenSwitch(
      [&keeper](bool fullscreen) { keeper.fullscreenSwitched(fullscreen); });
  game_manager.setOverlay([&keeper, &game_manager] {
    if (game_manager.isPaused()) drawPauseNotice();
    keeper.drawNotice();
  });

  if (command_line.getHost() || command_line.getJoin()) {
    const int status = playOverNetwork(command_line);
    game_manager.setOverlay(nullptr);
    game_manager.shutDown();
    return status;
  }

  bw::ReplayRecorder recorder;
  // A game played here, recorded or not, has the keys screen.
  KeysScreen keys_screen(keeper, record_path.empty() ? nullptr : &recorder);
  if (!replay_path.empty()) {
    const bw::ReplayHeader game = thisGame();
    if (player.checkGame(game.game_version, game.data_hash) != 0) {
      report(player.getMessage());
      game_manager.shutDown();
      return EXIT_REFUSED;
    }
    log_manager.writeLog("Replaying %s", replay_path.c_str());
    game_manager.setSession(&player);
  } else if (!record_path.empty()) {
    if (recorder.open(record_path, thisGame()) != 0) {
      report("cannot record into " + record_path + " (the log says why)");
      game_manager.shutDown();
      return EXIT_REFUSED;
    }
    log_manager.writeLog("Recording into %s", record_path.c_str());
  }
  if (replay_path.empty()) game_manager.setSession(&keys_screen);
  registerSnapshotClasses();
  populateWorld();

  startThemeMusic();

  const auto start = std::chrono::steady_clock::now();
  bool rollback_differs = false;
  if (command_line.getRollbackDepth() > 0) {
    bw::RollbackCheck check(player, command_line.getRollbackDepth());
    rollback_differs = !check.run();
    if (rollback_differs) report(check.getMessage());
  } else {
    game_manager.run();
  }
  const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;

  int status = EXIT_OK;
  if (rollback_differs) {
    status = EXIT_DIFFERS;
  } else if (!replay_path.empty()) {
    player.finish();
    status = replayStatus(player, replay_path, command_line.getVerify(), taken.count());
  } else if (!record_path.empty()) {
    if (recorder.finish() == 0) {
      log_manager.writeLog("Recorded %lld frames into %s",
                           static_cast<long long>(recorder.getFrames()), record_path.c_str());
    } else {
      report("the recording in " + record_path + " is incomplete (the log says why)");
      status = EXIT_REFUSED;
    }
  }
  game_manager.setSession(nullptr);
  game_manager.setOverlay(nullptr);
  game_manager.shutDown();
  return status;
}
