#ifndef COMMAND_LINE_H
#define COMMAND_LINE_H

#include <string>

#include "RoomCode.h"

/// The program's options: with none, the game is played in its window as always.
class CommandLine {
 public:
  enum Action {
    PLAY,         ///< play, record or replay
    HELP,         ///< print the usage and exit 0
    VERSION,      ///< print the version and exit 0
    USAGE_ERROR,  ///< print getError and the usage on standard error and exit 2
  };

  /// Where a meeting server's broker and relay listen unless told otherwise.
  static constexpr int DEFAULT_BROKER_PORT = 1883;
  static constexpr int DEFAULT_RELAY_PORT = 3478;

  CommandLine();

  /// Reads the options. default_server is the meeting server that --via would otherwise not
  /// name (empty for none), as BRIMWICK_SERVER or the settings give it; server_source names
  /// where it came from, for its errors.
  Action parse(int argc, const char *const argv[], const std::string &default_server = "",
               const std::string &server_source = "BRIMWICK_SERVER");
  /// Where to record the game; empty for no recording.
  const std::string &getRecordPath() const;
  /// The replay file to play; empty when playing live.
  const std::string &getReplayPath() const;
  /// Check the replay without a window, as fast as it goes.
  bool getVerify() const;
  /// With --verify: frames each rollback of the snapshot check goes back; 0 for no check.
  int getRollbackDepth() const;
  /// Host a game for a player on another machine (getPort, getAddress: where to listen).
  bool getHost() const;
  /// Join the game of the host getAddress at getPort.
  bool getJoin() const;
  const std::string &getAddress() const;
  int getPort() const;
  /// Host or join a room through a meeting server (getServer) instead of an address; a joiner's
  /// room code is getRoomCode.
  bool getViaServer() const;
  /// The meeting server's name or address, and its broker's and relay's ports.
  const std::string &getServer() const;
  int getBrokerPort() const;
  int getRelayPort() const;
  /// The room code a joiner gave; empty for none.
  const bw::RoomCode &getRoomCode() const;
  /// In a network game: this side's input read from a replay file instead of the keyboard.
  const std::string &getLocalInputPath() const;
  /// In a network game: no window and no sound.
  bool getNoWindow() const;
  /// In a network game: play in lockstep, with the host's input delay, instead of rollback.
  bool getLockstep() const;
  /// In a rollback game: this side's input delay in frames; -1 to choose it by round trip.
  int getInputDelay() const;
  const std::string &getError() const;
  std::string usage() const;

 private:
  std::string record_path;
  std::string replay_path;
  bool verify;
  int rollback_depth;
  bool host;
  bool join;
  std::string address;
  int port;
  std::string local_input_path;
  bool no_window;
  bool lockstep;
  int input_delay;
  bool via_server;
  std::string server;
  int broker_port;
  int relay_port;
  bw::RoomCode room_code;
  std::string error;

  /// Reads [ADDRESS:]PORT or HOST[:PORT] (IPv4 or a name: IPv6 forms are refused); false with
  /// the error set.
  bool readEndpoint(const std::string &text, bool port_first);
  /// Reads HOST[:BROKER_PORT[:RELAY_PORT]]; false with the error set.
  bool readServer(const std::string &text);
  /// The combinations that make no sense; false with the error set.
  bool checkCombinations();
};

#endif
