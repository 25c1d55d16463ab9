/*
 * Writes down each frame's input as frameInput receives it and, at set intervals, the state hash
 * once frameDone tells that the frame is over.
 */
#include "ReplayRecorder.h"

#include "GameStateHash.h"

namespace bw {

ReplayRecorder::ReplayRecorder() : frames(0), failed(false) {}

int ReplayRecorder::open(const std::string &path, const ReplayHeader &header) {
  frames = 0;
  failed = writer.open(path, header) != 0;
  return failed ? -1 : 0;
}

bool ReplayRecorder::frameInput(int frame, InputFrame &input) {
  frames = frame + 1;
  // A write error is remembered for finish, but the game goes on.
  if (writer.writeFrame(input) != 0) failed = true;
  return true;
}

void ReplayRecorder::frameDone(int frame) {
  // With frames counted from 0, frame 29 completes the first 30.
  if ((frame + 1) % replay::HASH_INTERVAL == 0 &&
      writer.writeHash(frame + 1, hashGameState()) != 0) {
    failed = true;
  }
}

int ReplayRecorder::finish() {
  if (writer.finish(frames, hashGameState()) != 0) failed = true;
  return failed ? -1 : 0;
}

int64_t ReplayRecorder::getFrames() const { return frames; }

}  // namespace bw
