#ifndef BW_LOCKSTEP_CORE_H
#define BW_LOCKSTEP_CORE_H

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

/// What one side of a lockstep game plays with, besides its link and its clock.
struct LockstepSetup {
  /// 0 for the host, 1 for the player who joined; the host's input comes first in a frame.
  int side = 0;
  /// Input sampled in frame F is played in frame F + input_delay on both sides.
  int input_delay = 3;
  /// Limits the other side's input, as it arrives, to what that side may press.
  std::function<InputFrame(const InputFrame &)> peer_filter;
  /// The state hash the two sides compare every HASH_INTERVAL frames.
  std::function<uint64_t()> state_hash;
};

/// One side of the lockstep protocol, as a plain function of its state, the messages on the
/// link and the time it is given: it never blocks and reads no clock of its own. It takes
/// this side's input, reads the link, says whether a frame's inputs are both there, sends
/// what the other side lacks, and ends the game when the other side leaves, is lost, or its
/// state hash differs. Every message from the other side is checked; what cannot be right is
/// dropped and counted on the link.
class LockstepCore {
 public:
  /// How the game stands.
  enum Outcome {
    PLAYING,
    ENDED,      ///< the game ended (on both machines at the same frame)
    PEER_LEFT,  ///< the other side left
    LOST,       ///< the other side brought no new input for too long
    DIFFERS,    ///< the two machines' games went apart: getMessage names the frame
  };

  /// A wait for one frame's input longer than this ends the game.
  static constexpr int64_t LOST_AFTER_MS = 10000;
  /// While nothing new is sampled, the input not yet confirmed is sent again this often.
  static constexpr int64_t RESEND_MS = 16;
  /// The other side's state hashes are taken this many hash intervals ahead of ours at most.
  static constexpr int HASH_INTERVALS_AHEAD = 2;

  /// A game over link, timed on time; the setup says which side this is and how it plays.
  LockstepCore(NetLink &link, const TimeSource &time, LockstepSetup setup);

  /// This side's input sampled now, played input_delay frames later. A frame larger than one
  /// message can carry loses its surplus pointer events first (keys are always kept), so
  /// that both sides play the same frame.
  void addLocalInput(const InputFrame &input);
  /// Takes in the messages the link holds, then sends this side's input when there is new
  /// input or a resend is due.
  void update();
  /// Whether both sides' input for the frame is there.
  bool hasInputFor(int64_t frame) const;
  /// For a frame whose input is not there: ends the game when the other side has left, or
  /// when the wait has lasted LOST_AFTER_MS (a peer that only repeats itself is no progress).
  /// False once the game has ended.
  bool keepWaiting(int64_t frame);
  /// The frame's input of both sides, the host's first; once hasInputFor the frame, which
  /// is the one after the last frame played.
  void play(int64_t frame, InputFrame &input);
  /// After a frame is played: on every HASH_INTERVAL-th frame, hashes the state, sends the
  /// hash and compares it with the other side's.
  void frameDone(int64_t frame);
  /// Whether this side is further ahead of the other than the input in flight explains, so
  /// that it should give a little time back.
  bool runsAhead(int64_t frame, int frame_time_ms) const;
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

 private:
  void readMessages();
  void takeInputs(const NetMessage &message);
  void takeHash(int64_t frame, uint64_t hash);
  void sendInputs();
  void compareHashes();
  /// The frame one past the last of this side's input sampled so far.
  int64_t localEnd() const;
  /// The frame one past the last of the other side's input received so far.
  int64_t remoteEnd() const;

  NetLink &link;
  const TimeSource &time;
  LockstepSetup setup;

  /// This side's input from frame local_base on, not yet both played and confirmed.
  std::deque<InputFrame> local_inputs;
  int64_t local_base;
  /// The other side's input from frame remote_base on, not yet played.
  std::deque<InputFrame> remote_inputs;
  int64_t remote_base;
  /// The other side holds our input of every frame before this.
  int64_t peer_ack;
  /// Frames played so far.
  int64_t played;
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
