#ifndef BW_ROLLBACK_CORE_H
#define BW_ROLLBACK_CORE_H

#include <cstdint>
#include <deque>

#include "InputExchange.h"
#include "InputFrame.h"

namespace bw {

/// One side of the rollback protocol: each side plays its own input after its own delay and,
/// while the other side's input is on its way, a prediction of it (its held keys stay held,
/// without presses or releases), up to MAX_PREDICTION frames. When the real input differs
/// from the prediction, it names the first wrong frame: the session puts the world back to
/// before it and plays on from there. Frames are confirmed once played with both sides' real
/// input; only those are hashed, compared and handed to a recorder. The exchange of input,
/// hashes and endings is InputExchange's.
class RollbackCore : public InputExchange {
 public:
  /// A game over link, timed on time; the setup says which side this is and its own delay.
  RollbackCore(NetLink &link, const TimeSource &time, const ExchangeSetup &setup);

  /// Whether the frame after the last played can be played now: this side's input for it is
  /// there, and the other side's is there or is predicted for MAX_PREDICTION frames at most.
  bool canPlay(int64_t frame) const;
  /// The frame to play again from, the world being put back to before it; -1 for none. That
  /// is the first frame whose prediction was wrong, or a hash frame that became final after
  /// later frames were played (its hash is of the world right after it). The frames played
  /// after it are then played again with play, up to the present.
  int64_t replayFrom();
  /// Whether replayFrom has a frame to give.
  bool hasReplay() const;
  /// The input of both sides, the host's first, for the frame after the last played: the
  /// other side's as it came, or predicted.
  void play(int64_t frame, InputFrame &input);
  /// After a frame is played: confirms the frames whose input is final, hashing the state
  /// after a hash frame when it is the one just played.
  void frameDone(int64_t frame);
  /// The next confirmed frame not handed out yet, with its input, in order; false for none.
  bool nextConfirmed(int64_t &frame, InputFrame &input);

  /// Frames played, the last of them maybe on predictions.
  int64_t getPlayed() const;
  /// Frames played with both sides' real input.
  int64_t getConfirmed() const;
  /// How often a wrong prediction made frames be played again.
  int64_t getRollbacks() const;
  /// The most frames one rollback played again.
  int64_t getLongestRollback() const;
  /// Frames played again for any reason.
  int64_t getReplayedFrames() const;

 private:
  void afterUpdate() override;
  /// Confirms the played frames whose input is now known to be right, up to the first wrong one.
  void confirm();
  /// The other side's input as predicted from the last that came.
  InputFrame predicted() const;

  /// The other side's input each frame from the first unconfirmed to the last played was
  /// played with.
  std::deque<InputFrame> used;
  int64_t played;
  /// The frame to play again from, -1 for none; whether a wrong prediction is why.
  int64_t replay_from;
  bool mispredicted;
  /// Confirmed frames handed out so far.
  int64_t handed_out;
  int64_t rollbacks;
  int64_t longest_rollback;
  int64_t replayed_frames;
};

}  // namespace bw

#endif
