/*
 * Tracks which played frames rest on the other side's real input and which must be played again.
 * play records the remote input it used, real or predicted, and confirm later compares that record
 * with what arrived, either advancing settled or naming a frame in replay_from. confirm does
 * nothing while replay_from is set, so the session must take the frame with replayFrom before more
 * can be confirmed.
 */
#include "RollbackCore.h"

#include <algorithm>

#include "ReplayFormat.h"

namespace bw {

RollbackCore::RollbackCore(NetLink &new_link, const TimeSource &new_time,
                           const ExchangeSetup &new_setup)
    : InputExchange(new_link, new_time, new_setup, 0),
      played(0),
      replay_from(-1),
      mispredicted(false),
      handed_out(0),
      rollbacks(0),
      longest_rollback(0),
      replayed_frames(0) {
  // Both streams start at frame 0: this side's first frames, before its delay, are empty.
  for (int frame = 0; frame < setup.input_delay; frame++) addLocalInput(InputFrame());
}

bool RollbackCore::canPlay(int64_t frame) const {
  return frame < localEnd() && frame < remoteEnd() + MAX_PREDICTION;
}

int64_t RollbackCore::replayFrom() {
  confirm();
  if (replay_from < 0) return -1;
  const int64_t from = replay_from;
  const int64_t length = played - from;
  if (mispredicted) {
    rollbacks++;
    longest_rollback = std::max(longest_rollback, length);
  }
  replayed_frames += length;
  // Input kept for frames from this one on is dropped, since play appends it again. With settled
  // and from at 10 and played at 14, four frames are replayed and used ends up empty.
  used.resize(static_cast<size_t>(from - settled));
  played = from;
  replay_from = -1;
  mispredicted = false;
  return from;
}

bool RollbackCore::hasReplay() const { return replay_from >= 0; }

void RollbackCore::play(int64_t frame, InputFrame &input) {
  const InputFrame remote = frame < remoteEnd() ? remoteAt(frame) : predicted();
  used.push_back(remote);
  played = frame + 1;
  input = merged(localAt(frame), remote);
}

void RollbackCore::frameDone(int64_t /*frame*/) { confirm(); }

bool RollbackCore::nextConfirmed(int64_t &frame, InputFrame &input) {
  if (handed_out >= settled) return false;
  frame = handed_out++;
  input = merged(localAt(frame), remoteAt(frame));
  // Comes after the merge, as localAt and remoteAt still need the frame.
  forgetBefore(handed_out);
  return true;
}

int64_t RollbackCore::getPlayed() const { return played; }

int64_t RollbackCore::getConfirmed() const { return settled; }

int64_t RollbackCore::getRollbacks() const { return rollbacks; }

int64_t RollbackCore::getLongestRollback() const { return longest_rollback; }

int64_t RollbackCore::getReplayedFrames() const { return replayed_frames; }

void RollbackCore::afterUpdate() { confirm(); }

void RollbackCore::confirm() {
  while (settled < played && settled < remoteEnd() && replay_from < 0) {
    if (used.front() != remoteAt(settled)) {
      replay_from = settled;
      mispredicted = true;
      return;
    }
    // A hash is of the world right after its frame, so a hash frame is confirmed only then.
    const bool hash_frame = (settled + 1) % replay::HASH_INTERVAL == 0;
    if (hash_frame && settled != played - 1) {
      // mispredicted stays false here, so going back only to hash adds to replayed_frames but not
      // to rollbacks.
      replay_from = settled;
      return;
    }
    used.pop_front();
    settled++;
    if (hash_frame) hashState(settled);
  }
}

InputFrame RollbackCore::predicted() const {
  InputFrame prediction;
  if (remoteEnd() > remoteBase()) prediction.setHeld(remoteAt(remoteEnd() - 1).getHeld());
  return prediction;
}

}  // namespace bw
