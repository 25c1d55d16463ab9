#ifndef BW_REPLAY_PLAYER_H
#define BW_REPLAY_PLAYER_H

#include <cstdint>
#include <string>

#include "FrameSession.h"
#include "ReplayReader.h"

namespace bw {

/// Plays a replay file: each frame gets the recorded input instead of the window's, and
/// the world's state hash is checked against the recorded one wherever the file has one.
/// The game ends at the end of the file (after a recorded close request, if it holds one), at
/// the first difference, or when the player presses Escape or closes the window.
class ReplayPlayer : public FrameSession {
 public:
  /// How the replay stands.
  enum Outcome {
    PLAYING,   ///< not over yet
    ENDED,     ///< played to its end, every hash matched
    STOPPED,   ///< the player ended it early
    DIFFERS,   ///< the game went otherwise than recorded: getMessage names the frame
    BAD_FILE,  ///< the file is cut short or corrupt: getMessage says where
  };

  ReplayPlayer();

  /// Opens the file and reads its header; -1 with the reason in getMessage.
  int open(const std::string &path);
  /// Refuses a replay recorded by another version of the game or with other data: -1 with
  /// the reason in getMessage.
  int checkGame(const std::string &game_version, uint64_t data_hash);
  /// False once the replay is over: the frame is not played.
  bool frameInput(int frame, InputFrame &input) override;
  void frameDone(int frame) override;
  /// After the loop: a game that ended before its recording did went otherwise.
  void finish();

  /// How the replay stands.
  Outcome getOutcome() const;
  /// What went wrong, for DIFFERS and BAD_FILE.
  const std::string &getMessage() const;
  /// Frames played so far.
  int64_t getFrames() const;
  /// The last state hash checked.
  uint64_t getLastHash() const;

 private:
  /// Reads the records that follow `frames` frames, checking their hashes, up to the next
  /// frame's input.
  void readAhead(int64_t frames);
  /// Compares the recorded hash after `frames` frames with the world's.
  bool matches(int64_t frames);
  /// Ends the replay with an outcome; the message goes to the log.
  void stop(Outcome outcome, const std::string &message);

  ReplayReader reader;
  std::string path;
  InputFrame next_input;
  bool has_next_input;
  Outcome outcome;
  std::string message;
  int64_t frames;
  int64_t last_match;
  uint64_t last_hash;
};

}  // namespace bw

#endif
