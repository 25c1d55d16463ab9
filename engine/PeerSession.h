#ifndef BW_PEER_SESSION_H
#define BW_PEER_SESSION_H

#include <cstdint>
#include <functional>

#include "FrameSession.h"
#include "InputFrame.h"

namespace bw {

class InputExchange;
class NetLink;
class TimeSource;

/// What the sessions that play one game on two machines share around their protocol: this
/// side's input from the window (or a test's source) handed to the exchange each frame, the
/// waits for the other side with the window kept answering and a notice drawn, the loop's beat
/// moved, a recorder told of the frames, and the end, when the other side may still need our
/// input. Lockstep and Rollback decide when a frame is played and with what.
class PeerSession : public FrameSession {
 public:
  /// Turns a machine's keys into its side's (so either key set drives its own pirate).
  using KeyMap = std::function<InputFrame(const InputFrame &)>;
  /// Called now and then while the other side is late, with the seconds waited so far;
  /// draws a notice (the log says it once per wait).
  using WaitNotice = std::function<void(double seconds)>;

  PeerSession(const PeerSession &) = delete;
  PeerSession &operator=(const PeerSession &) = delete;

  /// Also tell this session (a recorder) of every frame's input as both sides played it and
  /// of the world after it.
  void alsoTell(FrameSession *session);
  /// Read this side's input from here instead of the window, as a bot would (a test).
  void takeLocalInputFrom(std::function<bool(InputFrame &)> source);
  /// What draws the notice while the other side is late.
  void setWaitNotice(WaitNotice notice);
  /// Where the window's input comes from while waiting: the input manager's window unless
  /// a test says otherwise. Its Escape leaves; its other events go into the next frame.
  void readWindowFrom(std::function<InputFrame()> window);
  /// After the loop: gives the other side the input it still needs to reach the same end,
  /// for a while, then tells it that this side has gone.
  virtual void finish();
  /// How the game stands and why it ended.
  const InputExchange &getExchange() const;

 protected:
  /// A session over the link, timed by `time`, whose protocol is exchange, that maps this
  /// side's keys with key_map.
  PeerSession(NetLink &link, const TimeSource &time, InputExchange &exchange, KeyMap key_map);

  /// Hands this frame's input of this side (the window's, with what came while waiting, or
  /// the local source's) to the exchange, takes in what the link holds, and gives a little
  /// time back when this side runs ahead.
  void takeLocalInput(int frame, const InputFrame &window_input);
  /// Waits, servicing the link, until ready holds; false when the game must end instead (the
  /// other side left or is lost, or the player left).
  bool waitUntil(int frame, const std::function<bool()> &ready);

  /// The other side's link.
  NetLink &link;
  /// The clock the waits and notices are measured on.
  const TimeSource &time;
  /// The recorder told of the frames, or null.
  FrameSession *listener;

 private:
  InputExchange &exchange;
  KeyMap key_map;
  std::function<bool(InputFrame &)> local_source;
  WaitNotice wait_notice;
  std::function<InputFrame()> window;
  /// Events the window gave while waiting, played with the next frame's input.
  InputFrame carried;
};

}  // namespace bw

#endif
