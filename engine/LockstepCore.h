#ifndef BW_LOCKSTEP_CORE_H
#define BW_LOCKSTEP_CORE_H

#include <cstdint>

#include "InputExchange.h"
#include "InputFrame.h"

namespace bw {

/// What one side of a lockstep game plays with: both sides play with the same input delay.
using LockstepSetup = ExchangeSetup;

/// One side of the lockstep protocol: a frame is played only when both sides' input for it is
/// there, so that both machines play every frame alike, input sampled in frame F being played
/// in frame F + input_delay on both. The exchange of input, hashes and endings is
/// InputExchange's.
class LockstepCore : public InputExchange {
 public:
  /// A game over link, timed on time; the setup says which side this is and how it plays.
  LockstepCore(NetLink &link, const TimeSource &time, const LockstepSetup &setup);

  /// Whether both sides' input for the frame is there.
  bool hasInputFor(int64_t frame) const;
  /// The frame's input of both sides, the host's first; once hasInputFor the frame, which
  /// is the one after the last frame played.
  void play(int64_t frame, InputFrame &input);
  /// After a frame is played: on every HASH_INTERVAL-th frame, hashes the state, sends the
  /// hash and compares it with the other side's.
  void frameDone(int64_t frame);
};

}  // namespace bw

#endif
