#include "LockstepCore.h"

namespace bw {

LockstepCore::LockstepCore(NetLink &new_link, const TimeSource &new_time,
                           const LockstepSetup &new_setup)
    : InputExchange(new_link, new_time, new_setup, new_setup.input_delay) {}

bool LockstepCore::hasInputFor(int64_t frame) const {
  return frame < setup.input_delay || (frame < remoteEnd() && frame < localEnd());
}

void LockstepCore::play(int64_t frame, InputFrame &input) {
  input = InputFrame();
  settled = frame + 1;
  if (frame < setup.input_delay) return;
  input = merged(localAt(frame), remoteAt(frame));
  // Played frames are forgotten once the other side has confirmed them too.
  forgetBefore(settled);
}

void LockstepCore::frameDone(int64_t frame) { hashState(frame + 1); }

}  // namespace bw
