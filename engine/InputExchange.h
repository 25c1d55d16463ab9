#ifndef BW_INPUT_EXCHANGE_H
#define BW_INPUT_EXCHANGE_H

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "InputFrame.h"

namespace bw {

class NetLink;
class TimeSource;
struct NetMessage;

/// What one side of a two-machine game plays with, besides its link and its clock.
struct ExchangeSetup {
  /// 0 for the host, 1 for the player who joined; the host's input comes first in a frame.
  int side = 0;
  /// Input sampled in frame F is played in frame F + input_delay.
  int input_delay = 3;
  /// Limits the other side's input, as it arrives, to what that side may press.
  std::function<InputFrame(const InputFrame &)> peer_filter;
  /// The state hash the two sides compare every HASH_INTERVAL frames.
  std::function<uint64_t()> state_hash;
};

/// The protocol both kinds of network play share, as a plain function of its state, the
/// messages on the link and the time it is given: this side's input sent until the other side
/// confirms it, the other side's input taken in and checked, the state hashes compared, the
/// waits measured, and the game ended when the other side leaves, is lost or differs. Every
/// message from the other side is checked; what cannot be right is dropped and counted on the
/// link. LockstepCore and RollbackCore decide when a frame is played and with what.
class InputExchange {
 public:
  /// How the game stands.
  enum Outcome {
    PLAYING,
    ENDED,      ///< the game ended (on both machines at the same frame)
    PEER_LEFT,  ///< the other side left
    LOST,       ///< the other side brought no new input for too long
    DIFFERS,    ///< the two machines' games went apart: getMessage names the frame
    BROKEN,     ///< this side could not go on (its world could not be saved or put back)
  };

  /// A wait for one frame's input longer than this ends the game.
  static constexpr int64_t LOST_AFTER_MS = 10000;
  /// While nothing new is sampled, the input not yet confirmed is sent again this often.
  static constexpr int64_t RESEND_MS = 16;
  /// The other side's state hashes are taken this many hash intervals ahead of ours at most.
  static constexpr int HASH_INTERVALS_AHEAD = 2;
  /// Frames of the other side's input that may be played on a prediction, at most.
  static constexpr int MAX_PREDICTION = 8;

  InputExchange(const InputExchange &) = delete;
  InputExchange &operator=(const InputExchange &) = delete;

  /// This side's input sampled now, played input_delay frames later. A frame larger than one
  /// message can carry loses its surplus pointer events first (keys are always kept), so
  /// that both sides play the same frame.
  void addLocalInput(const InputFrame &input);
  /// Takes in the messages the link holds, then sends this side's input when there is new
  /// input or a resend is due.
  void update();
  /// For a frame that cannot be played yet: ends the game when the other side has left, or
  /// when the wait has lasted LOST_AFTER_MS (a peer that only repeats itself is no progress).
  /// False once the game has ended.
  bool keepWaiting(int64_t frame);
  /// How many frames this side is further ahead of the other than the input in flight
  /// explains (0 when it is not), so that it should give some time back.
  int64_t framesAhead(int64_t frame, int frame_time_ms) const;
  /// Whether the game has ended here (but the other side is not lost), and the other side,
  /// still there, lacks some of the input this side played to reach the same end.
  bool peerNeedsInput() const;
  /// Ends the game (the first outcome stays), logging why.
  void stop(Outcome outcome, const std::string &message);
  /// Ends a game that the loop ended: the other side left when its Escape or close request
  /// ended it, and otherwise it ended on both sides.
  void end();

  /// How the game stands.
  Outcome getOutcome() const;
  /// Why it ended, for an outcome that needs saying.
  const std::string &getMessage() const;
  /// Frames that had to wait for the other side's input.
  int64_t getWaitedFrames() const;

 protected:
  /// An exchange whose input streams (this side's and the other's) start at first_frame:
  /// the frames before it are played without input.
  InputExchange(NetLink &link, const TimeSource &time, ExchangeSetup setup, int64_t first_frame);
  ~InputExchange() = default;

  /// Called at the end of every update, once the messages are taken in.
  virtual void afterUpdate() {}

  /// The frame's input of both sides, the host's first; notes a game the other side ends.
  InputFrame merged(const InputFrame &local, const InputFrame &remote);
  /// After `count` frames that both sides played with the same input: hashes the state,
  /// sends the hash and compares it with the other side's. Every HASH_INTERVAL frames only.
  void hashState(int64_t count);
  /// Forgets the input of the frames before `frame`, which are final, once the other side
  /// holds them too; the other side's is remembered a while to check what it sends again.
  void forgetBefore(int64_t frame);
  /// This side's input for a frame from localBase() to localEnd().
  const InputFrame &localAt(int64_t frame) const;
  /// The other side's input for a frame from remoteBase() to remoteEnd().
  const InputFrame &remoteAt(int64_t frame) const;
  /// The frame one past the last of this side's input sampled so far.
  int64_t localEnd() const;
  /// The first frame of the other side's input still held.
  int64_t remoteBase() const;
  /// The frame one past the last of the other side's input received so far.
  int64_t remoteEnd() const;

  /// The side, the delay, the peer's filter and the state hash this side plays with.
  ExchangeSetup setup;
  /// Frames played with both sides' final input: the other side's hashes are checked
  /// against this.
  int64_t settled;

 private:
  /// The first frame of both input streams.
  const int64_t first_frame;

  void readMessages();
  void takeInputs(const NetMessage &message);
  void takeHash(int64_t frame, uint64_t hash);
  void sendInputs();
  void compareHashes();

  NetLink &link;
  const TimeSource &time;

  /// This side's input from frame local_base on, not yet both played and confirmed.
  std::deque<InputFrame> local_inputs;
  int64_t local_base;
  /// The other side's input from frame remote_base on.
  std::deque<InputFrame> remote_inputs;
  int64_t remote_base;
  /// The other side holds our input of every frame before this.
  int64_t peer_ack;
  /// Our hashes and the other side's not yet compared, by the frame count they follow. The
  /// other side's are taken only up to HASH_INTERVALS_AHEAD ahead, so none is pushed out.
  std::map<int64_t, uint64_t> own_hashes;
  std::map<int64_t, uint64_t> peer_hashes;

  bool unsent;
  int64_t last_send;
  /// The frame waited for, and since when.
  int64_t waiting_for;
  int64_t waiting_since;
  int64_t waited_frames;
  bool peer_left;
  /// Each side's input played or sampled so far holds its Escape or close request.
  bool peer_ended_it;
  bool local_ended_it;
  bool told_of_large_frame;
  Outcome outcome;
  std::string message;
};

}  // namespace bw

#endif
