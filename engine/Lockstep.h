#ifndef BW_LOCKSTEP_H
#define BW_LOCKSTEP_H

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "FrameSession.h"
#include "InputFrame.h"

namespace bw {

class NetLink;

/// Plays one game on two machines by exchanging only their players' input. A frame runs on
/// both only when both inputs for it are there; input sampled in frame F is played in frame
/// F + delay, which hides the network's round trip. Every message carries all of the input
/// the other side has not yet confirmed, so a lost one costs no waiting. The state hashes
/// are compared about once a second.
class Lockstep : public FrameSession {
 public:
  /// How the game stands.
  enum Outcome {
    PLAYING,
    ENDED,      ///< the game ended (on both machines at the same frame)
    PEER_LEFT,  ///< the other side left
    LOST,       ///< nothing heard from the other side for too long
    DIFFERS,    ///< the two machines' games went apart: getMessage names the frame
  };
  /// Turns a machine's keys into its side's (so either key set drives its own pirate).
  using KeyMap = std::function<InputFrame(const InputFrame &)>;
  /// Called now and then while the other side is late, with the seconds waited so far;
  /// draws a notice (the log says it once per wait).
  using WaitNotice = std::function<void(double seconds)>;

  /// Nothing heard for this long ends the game.
  static const uint32_t LOST_AFTER_MS = 10000;
  /// Waiting longer than this for the other side shows a notice.
  static const uint32_t NOTICE_AFTER_MS = 750;

  /// side is 0 for the host, 1 for the player who joined.
  Lockstep(NetLink &link, int side, int input_delay, KeyMap key_map);

  /// Also tell this session (a recorder) of every frame's input as played and of the world
  /// after it.
  void alsoTell(FrameSession *session);
  /// Read this side's input from here instead of the window, as a bot would (a test).
  void takeLocalInputFrom(std::function<bool(InputFrame &)> source);
  /// What draws the notice while the other side is late.
  void setWaitNotice(WaitNotice notice);

  void frameInput(int frame, InputFrame &input) override;
  void frameDone(int frame) override;
  /// After the loop: tells the other side that this one has gone, unless it knows.
  void finish();

  /// How the game stands.
  Outcome getOutcome() const;
  /// Why it ended, for an outcome that needs saying.
  const std::string &getMessage() const;
  /// Frames that had to wait for the other side's input.
  int64_t getWaitedFrames() const;

 private:
  /// Takes in the other side's messages.
  void readMessages();
  /// Sends the input the other side has not confirmed, and our confirmation of its.
  void sendInputs();
  /// Waits until the other side's input for the frame is there; false when the game must
  /// end instead.
  bool waitForInput(int frame);
  /// Sleeps a little when this side runs ahead of the other.
  void slowDownWhenAhead(int frame);
  /// Checks the other side's state hashes against ours.
  void compareHashes();
  void stop(Outcome outcome, const std::string &message);

  NetLink &link;
  int side;
  int delay;
  KeyMap key_map;
  FrameSession *listener;
  std::function<bool(InputFrame &)> local_source;
  WaitNotice wait_notice;

  /// This side's input from frame local_base on, not yet confirmed by the other side.
  std::deque<InputFrame> local_inputs;
  int64_t local_base;
  /// The other side's input from frame remote_base on, not yet played.
  std::deque<InputFrame> remote_inputs;
  int64_t remote_base;
  /// Our hashes and the other side's, by the frame count after which they were taken.
  std::map<int64_t, uint64_t> own_hashes;
  std::map<int64_t, uint64_t> peer_hashes;
  /// The other side holds our input of every frame before this.
  int64_t peer_ack;
  /// Keys the window gave while waiting, played with the next frame's input.
  InputFrame carried;
  Outcome outcome;
  std::string message;
  int64_t waited_frames;
  bool peer_left;
  bool peer_pressed_escape;
  bool local_pressed_escape;
  int64_t last_played;
};

}  // namespace bw

#endif
