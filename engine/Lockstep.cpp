/*
 * Plays a frame by passing the local input to the core, waiting until both sides' input is there,
 * and replacing the caller's input with the merged one before the listener sees it.
 */
#include "Lockstep.h"

#include <utility>

namespace bw {

Lockstep::Lockstep(NetLink &new_link, const TimeSource &new_time, const LockstepSetup &setup,
                   KeyMap new_key_map)
    : PeerSession(new_link, new_time, core, std::move(new_key_map)),
      core(new_link, new_time, setup) {}

bool Lockstep::frameInput(int frame, InputFrame &input) {
  if (core.getOutcome() != LockstepCore::PLAYING) return false;
  takeLocalInput(frame, input);
  // Taking the local input can itself end the game, so the outcome is read again.
  if (core.getOutcome() != LockstepCore::PLAYING ||
      !waitUntil(frame, [this, frame] { return core.hasInputFor(frame); })) {
    return false;
  }
  core.play(frame, input);
  return listener == nullptr || listener->frameInput(frame, input);
}

void Lockstep::frameDone(int frame) {
  if (listener != nullptr) listener->frameDone(frame);
  core.frameDone(frame);
}

const LockstepCore &Lockstep::getCore() const { return core; }

}  // namespace bw
