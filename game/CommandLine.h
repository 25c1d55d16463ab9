#ifndef COMMAND_LINE_H
#define COMMAND_LINE_H

#include <string>

/// The program's options: with none, the game is played in its window as always.
class CommandLine {
 public:
  enum Action {
    PLAY,         ///< play, record or replay
    HELP,         ///< print the usage and exit 0
    VERSION,      ///< print the version and exit 0
    USAGE_ERROR,  ///< print getError and the usage on standard error and exit 2
  };

  CommandLine();

  Action parse(int argc, const char *const argv[]);
  /// Where to record the game; empty for no recording.
  const std::string &getRecordPath() const;
  /// The replay file to play; empty when playing live.
  const std::string &getReplayPath() const;
  /// Check the replay without a window, as fast as it goes.
  bool getVerify() const;
  const std::string &getError() const;
  std::string usage() const;

 private:
  std::string record_path;
  std::string replay_path;
  bool verify;
  std::string error;
};

#endif
