#ifndef BW_LOCKSTEP_H
#define BW_LOCKSTEP_H

#include "InputFrame.h"
#include "LockstepCore.h"
#include "PeerSession.h"

namespace bw {

class NetLink;
class TimeSource;

/// Plays one game on two machines by exchanging only their players' input. A frame runs on
/// both only when both inputs for it are there; input sampled in frame F is played in frame
/// F + delay, which hides the network's round trip. The protocol is LockstepCore's; the
/// waiting, the notice and the loop's beat are PeerSession's.
class Lockstep : public PeerSession {
 public:
  /// A session over the link, timed by `time`, that maps this side's keys with key_map.
  Lockstep(NetLink &link, const TimeSource &time, const LockstepSetup &setup, KeyMap key_map);

  /// False, with the frame not played, when the game ends before it.
  bool frameInput(int frame, InputFrame &input) override;
  void frameDone(int frame) override;

  /// The protocol's state: how the game stands and why it ended.
  const LockstepCore &getCore() const;

 private:
  LockstepCore core;
};

}  // namespace bw

#endif
