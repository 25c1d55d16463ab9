#ifndef BW_ROLLBACK_CHECK_H
#define BW_ROLLBACK_CHECK_H

#include <cstdint>
#include <string>
#include <vector>

#include "FrameSession.h"
#include "InputFrame.h"
#include "WorldSnapshot.h"

namespace bw {

/// Proves that snapshots put the world back exactly. It plays a game from a source session
/// (a replay) and, after every frame, goes back up to `depth` frames to the snapshot taken
/// there, checks that the restored world hashes as it did when saved, plays the same frames
/// again with the same input and checks that each hashes as it did the first time. The first
/// difference names the frame and the class of the first object whose state differs.
class RollbackCheck : private FrameSession {
 public:
  /// The deepest check: frames a rollback may go back.
  static constexpr int MAX_DEPTH = 15;

  /// A check of depth frames (1 to MAX_DEPTH) over the source, which outlives it.
  RollbackCheck(FrameSession &source, int depth);

  /// Plays the game as the game loop would, unpaced, until it ends; false (logged) at the
  /// first difference or when the world cannot be saved, with the reason in getMessage.
  /// The check is the game manager's session while it runs, and no session is left after.
  bool run();
  /// What differed.
  const std::string &getMessage() const;

 private:
  /// One object's state hash, with what names it.
  struct ObjectDigest {
    int id;
    int class_number;
    uint64_t hash;
  };
  /// The world's state hash and each object's.
  struct WorldDigest {
    uint64_t hash = 0;
    std::vector<ObjectDigest> objects;
  };
  /// A frame as first played: the world before it and its input.
  struct PlayedFrame {
    WorldSnapshot snapshot;
    WorldDigest before;
    InputFrame input;
  };

  bool frameInput(int frame, InputFrame &input) override;
  void frameDone(int frame) override;

  /// Hashes the world as it stands.
  static void digest(WorldDigest &digest);
  /// False (with the message) when the world now differs from expected; what says when.
  bool matches(const WorldDigest &expected, const std::string &what);
  PlayedFrame &played(int frame);

  FrameSession &source;
  int depth;
  std::vector<PlayedFrame> ring;
  /// Whether frames are being played again, with the input kept, rather than for the first time.
  bool replaying;
  InputFrame replay_input;
  InputFrame first_input;
  /// The world as it stands after the frames played so far.
  WorldDigest now;
  /// The world being compared, kept so that comparing allocates little.
  WorldDigest checked;
  std::string message;
};

}  // namespace bw

#endif
