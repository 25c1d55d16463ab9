#ifndef BW_REPLAY_RECORDER_H
#define BW_REPLAY_RECORDER_H

#include <cstdint>
#include <string>

#include "FrameSession.h"
#include "ReplayWriter.h"

namespace bw {

/// Records a game as it is played: every frame's input, and the state hash after every
/// HASH_INTERVAL frames and at the end.
class ReplayRecorder : public FrameSession {
 public:
  ReplayRecorder();

  /// Creates the file; -1, logged, when it cannot.
  int open(const std::string &path, const ReplayHeader &header);
  bool frameInput(int frame, InputFrame &input) override;
  void frameDone(int frame) override;
  /// Writes the closing record with the state as it is now; -1 when the file could not be
  /// written in full.
  int finish();
  /// Frames recorded so far.
  int64_t getFrames() const;

 private:
  ReplayWriter writer;
  int64_t frames;
  bool failed;
};

}  // namespace bw

#endif
