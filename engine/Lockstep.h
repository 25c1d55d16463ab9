#ifndef BW_LOCKSTEP_H
#define BW_LOCKSTEP_H

#include <cstdint>
#include <functional>

#include "FrameSession.h"
#include "InputFrame.h"
#include "LockstepCore.h"

namespace bw {

class NetLink;
class TimeSource;

/// Plays one game on two machines by exchanging only their players' input. A frame runs on
/// both only when both inputs for it are there; input sampled in frame F is played in frame
/// F + delay, which hides the network's round trip. The protocol is LockstepCore's; this
/// session feeds it the window's input each frame and does the waiting: it services the
/// link, keeps the window answering, draws the notice and moves the loop's beat.
class Lockstep : public FrameSession {
 public:
  /// Turns a machine's keys into its side's (so either key set drives its own pirate).
  using KeyMap = std::function<InputFrame(const InputFrame &)>;
  /// Called now and then while the other side is late, with the seconds waited so far;
  /// draws a notice (the log says it once per wait).
  using WaitNotice = std::function<void(double seconds)>;

  /// A session over the link, timed by `time`, that maps this side's keys with key_map.
  Lockstep(NetLink &link, const TimeSource &time, const LockstepSetup &setup, KeyMap key_map);

  /// Also tell this session (a recorder) of every frame's input as played and of the world
  /// after it.
  void alsoTell(FrameSession *session);
  /// Read this side's input from here instead of the window, as a bot would (a test).
  void takeLocalInputFrom(std::function<bool(InputFrame &)> source);
  /// What draws the notice while the other side is late.
  void setWaitNotice(WaitNotice notice);
  /// Where the window's input comes from while waiting: the input manager's window unless
  /// a test says otherwise. Its Escape leaves; its other events go into the next frame.
  void readWindowFrom(std::function<InputFrame()> window);

  /// False, with the frame not played, when the game ends before it.
  bool frameInput(int frame, InputFrame &input) override;
  void frameDone(int frame) override;
  /// After the loop: gives the other side the input it still needs to reach the same end,
  /// for a while, then tells it that this side has gone.
  void finish();

  /// The protocol's state: how the game stands and why it ended.
  const LockstepCore &getCore() const;

 private:
  /// This frame's input of this side: the window's (with what came while waiting) or the
  /// local source's.
  InputFrame sampleLocal(const InputFrame &window_input);
  /// Waits until the other side's input for the frame is there; false when the game must
  /// end instead.
  bool waitForInput(int frame);

  NetLink &link;
  const TimeSource &time;
  LockstepCore core;
  KeyMap key_map;
  FrameSession *listener;
  std::function<bool(InputFrame &)> local_source;
  WaitNotice wait_notice;
  std::function<InputFrame()> window;
  /// Events the window gave while waiting, played with the next frame's input.
  InputFrame carried;
};

}  // namespace bw

#endif
