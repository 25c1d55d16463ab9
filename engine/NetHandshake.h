#ifndef BW_NET_HANDSHAKE_H
#define BW_NET_HANDSHAKE_H

#include <functional>
#include <string>

#include "ReplayFormat.h"

namespace bw {

class NetLink;

/// The start of a two-machine game: waiting for the other side, checking that both play the
/// same game (protocol, game version, data), and, from the host, the input delay.
class NetHandshake {
 public:
  /// How the handshake ended.
  enum Result {
    AGREED,   ///< both play the same game: getInputDelay
    REFUSED,  ///< the other side plays another game, or the host is busy: getMessage
    LOST,     ///< the other side could not be reached in time: getMessage
    QUIT,     ///< the player quit while waiting
  };
  /// Asked while waiting, with the seconds waited so far; false when the player quits.
  using KeepWaiting = std::function<bool(double seconds)>;

  /// A joiner gives up on a host that does not answer within this time.
  static const uint32_t JOIN_TIMEOUT_MS = 10000;

  /// A handshake over link, as the host or the joiner, for this game at this frame time.
  NetHandshake(NetLink &link, bool is_host, const ReplayHeader &game, int frame_time_ms);

  /// Waits for the other side and checks its game; keep_waiting may give up.
  Result run(const KeepWaiting &keep_waiting);
  /// The input delay in frames both sides play with, once AGREED.
  int getInputDelay() const;
  /// Why the handshake failed.
  const std::string &getMessage() const;

 private:
  /// What differs between the other side's game and ours; empty when nothing does.
  std::string differences(int protocol_version, const ReplayHeader &theirs) const;

  NetLink &link;
  bool is_host;
  ReplayHeader game;
  int frame_time;
  int input_delay;
  std::string message;
};

}  // namespace bw

#endif
