#include "NetworkGame.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ClosingNotice.h"
#include "CommandLine.h"
#include "EnetLink.h"
#include "GameManager.h"
#include "GameStateHash.h"
#include "GraphicsManager.h"
#include "InputDelay.h"
#include "KeySets.h"
#include "Lockstep.h"
#include "LogManager.h"
#include "NetHandshake.h"
#include "PortMapper.h"
#include "Program.h"
#include "ReplayReader.h"
#include "ReplayRecorder.h"
#include "Rollback.h"
#include "RoomConnector.h"
#include "SteadyTimeSource.h"
#include "WorldSnapshot.h"
#include "game.h"
#include "paths.h"

namespace {

/// Draws one line of text in the middle of the window, over the background; the loop
/// shows it.
void drawNotice(const std::string &text) {
  bw::GraphicsManager &graphics = bw::GraphicsManager::getInstance();
  // With no window there is nothing to draw on, and the notice is dropped.
  if (graphics.getWindow() == nullptr) return;
  graphics.drawString(bw::Position(graphics.getHorizontal() / 2, graphics.getVertical() / 2), text,
                      bw::CENTER, bw::WHITE);
}

/// Draws a few lines of text in the middle of the window, the first (the room code, or the
/// way the game goes) in yellow to stand out; the loop shows them.
void drawLines(const std::vector<std::string> &lines) {
  bw::GraphicsManager &graphics = bw::GraphicsManager::getInstance();
  if (graphics.getWindow() == nullptr) return;
  const int top = graphics.getVertical() / 2 - static_cast<int>(lines.size());
  for (size_t i = 0; i < lines.size(); i++) {
    graphics.drawString(bw::Position(graphics.getHorizontal() / 2, top + 2 * static_cast<int>(i)),
                        lines[i], bw::CENTER, i == 0 ? bw::YELLOW : bw::WHITE);
  }
}

/// Draws one line of text and shows it at once, from within a frame that waits.
void showNotice(const std::string &text) {
  drawNotice(text);
  bw::GraphicsManager &graphics = bw::GraphicsManager::getInstance();
  // The loop that would show the text is not reached while a frame waits, so the buffers are
  // swapped here.
  if (graphics.getWindow() != nullptr) graphics.swapBuffers();
}

/// Runs the game loop with the session in every frame until the session ends it.
void runSession(bw::FrameSession &session) {
  bw::GameManager &game_manager = bw::GameManager::getInstance();
  // The handshake, the game and the closing notice run one after another through here; a game-over
  // flag left by one must not end the next.
  game_manager.setGameOver(false);
  game_manager.setSession(&session);
  game_manager.run();
  // Callers own their sessions, often as locals, so the manager must not keep the pointer after
  // the run.
  game_manager.setSession(nullptr);
}

/// Shows a closing notice for a moment, unless the player closes it first.
void showClosingNotice(const std::string &text) {
  if (bw::GraphicsManager::getInstance().getWindow() == nullptr) return;
  const bw::SteadyTimeSource clock;
  ClosingNotice notice([&text] { drawNotice(text); }, clock);
  runSession(notice);
}

/// Says why the game cannot go on, on standard error, in the log and in the window; the
/// exit status.
int endBecause(const std::string &why, int status) {
  report(why);
  showClosingNotice(why);
  return status;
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

/// How long a room's players are shown which way their game goes before it starts.
const int64_t LINGER_MS = 1500;

/// The meeting server the command line names, with the relay's account from the environment.
bw::RoomServer roomServer(const CommandLine &command_line) {
  bw::RoomServer server;
  server.name = command_line.getServer();
  server.broker_port = command_line.getBrokerPort();
  server.relay_port = command_line.getRelayPort();
  if (const char *user = getenv("BRIMWICK_RELAY_USER")) server.relay_user = user;
  if (const char *password = getenv("BRIMWICK_RELAY_PASSWORD")) server.relay_password = password;
  return server;
}

/// Opens the link's socket: a host's, a joiner's connecting to its host's address, or a
/// joiner's that a room will lead to its host; -1 after saying why.
int openLink(const CommandLine &command_line, bw::EnetLink &link) {
  const bool is_host = command_line.getHost();
  int opened = 0;
  if (is_host) {
    opened = link.host(command_line.getAddress(), command_line.getPort());
  } else if (command_line.getViaServer()) {
    opened = link.openForJoin();
  } else {
    opened = link.join(command_line.getAddress(), command_line.getPort());
  }
  if (opened != 0) {
    report(link.getError());
    return -1;
  }
  bw::LogManager::getInstance().writeLog(
      is_host ? "Network: hosting on port %d" : "Network: joining on port %d", link.getPort());
  return 0;
}

/// Brings the other side to the link through the room, showing where it stands; the exit
/// status when it does not.
int meetInRoom(const CommandLine &command_line, bw::RoomConnector &room) {
  if (command_line.getHost()) {
    room.setRoomOpened([](const bw::RoomCode &code) {
      // The other player needs the code at once: it goes out before anything else is done.
      printf("room: %s\n", code.toString().c_str());
      fflush(stdout);
    });
  }
  room.setNotice(drawLines);
  // A player with a window sees for a moment which way the game goes.
  if (bw::GraphicsManager::getInstance().getWindow() != nullptr) room.setLinger(LINGER_MS);
  if ((command_line.getHost() ? room.host() : room.join(command_line.getRoomCode())) != 0) {
    report(room.getMessage());
    return EXIT_REFUSED;
  }
  runSession(room);
  switch (room.getResult()) {
    case bw::RoomConnector::CONNECTED:
      return 0;
    case bw::RoomConnector::FAILED:
      return endBecause(room.getMessage(), EXIT_REFUSED);
    case bw::RoomConnector::WORKING:
    case bw::RoomConnector::QUIT:
      break;
  }
  return EXIT_OK;
}

}  // namespace

int playOverNetwork(const CommandLine &command_line) {
  bw::LogManager &log = bw::LogManager::getInstance();
  const bool is_host = command_line.getHost();
  bw::EnetLink link;
  if (openLink(command_line, link) != 0) return EXIT_REFUSED;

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
  // A room's connector stays for the whole game: a relayed game goes through it.
  bw::PortMapper router("Pirates of Brimwick");
  std::unique_ptr<bw::RoomConnector> room;
  if (command_line.getViaServer()) {
    room = std::make_unique<bw::RoomConnector>(link, clock, roomServer(command_line), router);
    const int status = meetInRoom(command_line, *room);
    if (status != 0 || room->getResult() != bw::RoomConnector::CONNECTED) return status;
  }
  bw::NetHandshake handshake(link, clock, is_host, game, game_manager.getFrameTime());
  if (room) {
    handshake.requireProof(room->ourProof(), [&room](const bw::NetHandshake::Proof &theirs) {
      return room->checkProof(theirs);
    });
  }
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
      return endBecause(handshake.getMessage(), EXIT_REFUSED);
    case bw::NetHandshake::LOST:
      return endBecause(handshake.getMessage(), EXIT_LOST);
  }

  if (room) {
    const char *path = room->isRelayed() ? "relayed" : "direct";
    printf("connected: %s\n", path);
    fflush(stdout);
    log.writeLog("Network: connected %s, round trip %u ms", path, link.roundTrip());
  }

  const int player = is_host ? 1 : 2;
  const int other_player = is_host ? 2 : 1;
  const bool lockstep = command_line.getLockstep();
  const uint32_t round_trip = link.roundTrip();
  bw::ExchangeSetup setup;
  setup.side = is_host ? 0 : 1;
  if (lockstep) {
    setup.input_delay = handshake.getInputDelay();
  } else {
    setup.input_delay = command_line.getInputDelay() >= 0 ? command_line.getInputDelay()
                                                          : bw::rollbackDelayFor(round_trip);
  }
  log.writeLog(lockstep ? "Network: playing in lockstep" : "Network: playing with rollback");
  log.writeLog("Network: input delay %d frames (round trip %u ms)", setup.input_delay, round_trip);
  // Each side's input carries its own pirate's keys only, however it was sent.
  setup.peer_filter = [other_player](const bw::InputFrame &frame) {
    return limitToPlayerKeys(frame, other_player);
  };
  setup.state_hash = bw::hashGameState;
  const bw::PeerSession::KeyMap key_map = [player](const bw::InputFrame &frame) {
    return limitToPlayerKeys(toPlayerKeys(frame, player), player);
  };
  // Rollback keeps the world before each frame it may play again.
  std::vector<bw::WorldSnapshot> snapshots(lockstep ? 0 : bw::Rollback::WORLD_SLOTS);
  const bw::Rollback::WorldSaves saves = {
      [&snapshots](int slot) { return snapshots.at(slot).save(); },
      [&snapshots](int slot) { return snapshots.at(slot).restore(); }};
  std::unique_ptr<bw::PeerSession> session;
  if (lockstep) {
    session = std::make_unique<bw::Lockstep>(link, clock, setup, key_map);
  } else {
    session = std::make_unique<bw::Rollback>(link, clock, setup, key_map, saves);
  }
  if (!command_line.getLocalInputPath().empty()) {
    session->takeLocalInputFrom([&local_input](bw::InputFrame &frame) {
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
  session->setWaitNotice([](double) { showNotice("waiting for the other pirate"); });

  bw::ReplayRecorder recorder;
  const std::string recording = recordingPath(is_host);
  const bool recording_open = !recording.empty() && recorder.open(recording, game) == 0;
  if (recording_open) {
    log.writeLog("Recording the network game into %s", recording.c_str());
    session->alsoTell(&recorder);
  }

  registerSnapshotClasses();
  populateWorld();
  startThemeMusic();
  runSession(*session);
  session->finish();
  if (recording_open && recorder.finish() != 0) {
    report("the recording in " + recording + " is incomplete (the log says why)");
  }
  const bw::InputExchange &core = session->getExchange();
  log.writeLog("Network: %lld frames waited for the other pirate",
               static_cast<long long>(core.getWaitedFrames()));
  if (room && room->isRelayed()) {
    log.writeLog("Network: the relay carried %llu bytes",
                 static_cast<unsigned long long>(room->getBytesRelayed()));
  }

  switch (core.getOutcome()) {
    case bw::InputExchange::PEER_LEFT:
      showClosingNotice(core.getMessage());
      return 0;
    case bw::InputExchange::DIFFERS:
      fprintf(stderr, "pirates: %s\n", core.getMessage().c_str());
      showClosingNotice(core.getMessage());
      return EXIT_DIFFERS;
    case bw::InputExchange::BROKEN:
      report(core.getMessage());
      return EXIT_NO_ENGINE;
    case bw::InputExchange::LOST:
      fprintf(stderr, "pirates: %s\n", core.getMessage().c_str());
      showClosingNotice(core.getMessage());
      return EXIT_LOST;
    case bw::InputExchange::ENDED:
    case bw::InputExchange::PLAYING:
      break;
  }
  return 0;
}
