#include "NetworkGame.h"

#include <cstdio>
#include <string>

#include "ClosingNotice.h"
#include "CommandLine.h"
#include "EnetLink.h"
#include "GameManager.h"
#include "GameStateHash.h"
#include "GraphicsManager.h"
#include "KeySets.h"
#include "Lockstep.h"
#include "LogManager.h"
#include "NetHandshake.h"
#include "Program.h"
#include "ReplayReader.h"
#include "ReplayRecorder.h"
#include "SteadyTimeSource.h"
#include "game.h"
#include "paths.h"

namespace {

/// Draws one line of text in the middle of the window, over the background; the loop
/// shows it.
void drawNotice(const std::string &text) {
  bw::GraphicsManager &graphics = bw::GraphicsManager::getInstance();
  if (graphics.getWindow() == nullptr) return;
  graphics.drawString(bw::Position(graphics.getHorizontal() / 2, graphics.getVertical() / 2), text,
                      bw::CENTER, bw::WHITE);
}

/// Draws one line of text and shows it at once, from within a frame that waits.
void showNotice(const std::string &text) {
  drawNotice(text);
  bw::GraphicsManager &graphics = bw::GraphicsManager::getInstance();
  if (graphics.getWindow() != nullptr) graphics.swapBuffers();
}

/// Runs the game loop with the session in every frame until the session ends it.
void runSession(bw::FrameSession &session) {
  bw::GameManager &game_manager = bw::GameManager::getInstance();
  game_manager.setGameOver(false);
  game_manager.setSession(&session);
  game_manager.run();
  game_manager.setSession(nullptr);
}

/// Shows a closing notice for a moment, unless the player closes it first.
void showClosingNotice(const std::string &text) {
  if (bw::GraphicsManager::getInstance().getWindow() == nullptr) return;
  const bw::SteadyTimeSource clock;
  ClosingNotice notice([&text] { drawNotice(text); }, clock);
  runSession(notice);
}

/// Where this side records the game: in the state folder, by role; empty, after saying why,
/// when there is none.
std::string recordingPath(bool is_host) {
  std::string why;
  const std::string folder = bw::createStateFolder(why);
  if (folder.empty()) {
    report("cannot record the network game: " + why);
    return "";
  }
  return folder + (is_host ? "/network-host.bwr" : "/network-join.bwr");
}

}  // namespace

int playOverNetwork(const CommandLine &command_line) {
  bw::LogManager &log = bw::LogManager::getInstance();
  const bool is_host = command_line.getHost();
  bw::EnetLink link;
  const int opened = is_host ? link.host(command_line.getAddress(), command_line.getPort())
                             : link.join(command_line.getAddress(), command_line.getPort());
  if (opened != 0) {
    report(link.getError());
    return EXIT_REFUSED;
  }
  log.writeLog(is_host ? "Network: hosting on port %d" : "Network: joining on port %d",
               command_line.getPort());

  // A local input file is read before anyone waits on us.
  bw::ReplayReader local_input;
  if (!command_line.getLocalInputPath().empty() &&
      local_input.open(command_line.getLocalInputPath()) != 0) {
    report(local_input.getError());
    return EXIT_REFUSED;
  }

  const bw::ReplayHeader game = thisGame();
  bw::GameManager &game_manager = bw::GameManager::getInstance();
  const bw::SteadyTimeSource clock;
  bw::NetHandshake handshake(link, clock, is_host, game, game_manager.getFrameTime());
  const std::string waiting_text =
      is_host ? "waiting for the other pirate to join" : "joining the other pirate";
  handshake.setWaitNotice([&waiting_text](double) { drawNotice(waiting_text); });
  runSession(handshake);
  switch (handshake.getResult()) {
    case bw::NetHandshake::AGREED:
      break;
    case bw::NetHandshake::WAITING:
    case bw::NetHandshake::QUIT:
      return 0;
    case bw::NetHandshake::REFUSED:
      report(handshake.getMessage());
      showClosingNotice(handshake.getMessage());
      return EXIT_REFUSED;
    case bw::NetHandshake::LOST:
      report(handshake.getMessage());
      showClosingNotice(handshake.getMessage());
      return EXIT_LOST;
  }

  const int player = is_host ? 1 : 2;
  const int other_player = is_host ? 2 : 1;
  bw::LockstepSetup setup;
  setup.side = is_host ? 0 : 1;
  setup.input_delay = handshake.getInputDelay();
  // Each side's input carries its own pirate's keys only, however it was sent.
  setup.peer_filter = [other_player](const bw::InputFrame &frame) {
    return limitToPlayerKeys(frame, other_player);
  };
  setup.state_hash = bw::hashGameState;
  bw::Lockstep lockstep(link, clock, setup, [player](const bw::InputFrame &frame) {
    return limitToPlayerKeys(toPlayerKeys(frame, player), player);
  });
  if (!command_line.getLocalInputPath().empty()) {
    lockstep.takeLocalInputFrom([&local_input](bw::InputFrame &frame) {
      for (;;) {
        switch (local_input.next()) {
          case bw::ReplayReader::FRAME:
            frame = local_input.getFrame();
            return true;
          case bw::ReplayReader::HASH:
            break;
          default:
            return false;
        }
      }
    });
  }
  lockstep.setWaitNotice([](double) { showNotice("waiting for the other pirate"); });

  bw::ReplayRecorder recorder;
  const std::string recording = recordingPath(is_host);
  const bool recording_open = !recording.empty() && recorder.open(recording, game) == 0;
  if (recording_open) {
    log.writeLog("Recording the network game into %s", recording.c_str());
    lockstep.alsoTell(&recorder);
  }

  populateWorld();
  startThemeMusic();
  runSession(lockstep);
  lockstep.finish();
  if (recording_open && recorder.finish() != 0) {
    report("the recording in " + recording + " is incomplete (the log says why)");
  }
  const bw::LockstepCore &core = lockstep.getCore();
  log.writeLog("Network: %lld frames waited for the other pirate",
               static_cast<long long>(core.getWaitedFrames()));

  switch (core.getOutcome()) {
    case bw::LockstepCore::PEER_LEFT:
      showClosingNotice(core.getMessage());
      return 0;
    case bw::LockstepCore::DIFFERS:
      fprintf(stderr, "pirates: %s\n", core.getMessage().c_str());
      showClosingNotice(core.getMessage());
      return EXIT_DIFFERS;
    case bw::LockstepCore::LOST:
      fprintf(stderr, "pirates: %s\n", core.getMessage().c_str());
      showClosingNotice(core.getMessage());
      return EXIT_LOST;
    case bw::LockstepCore::ENDED:
    case bw::LockstepCore::PLAYING:
      break;
  }
  return 0;
}
