#ifndef BW_NET_HANDSHAKE_H
#define BW_NET_HANDSHAKE_H

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "FrameSession.h"
#include "ReplayFormat.h"

namespace bw {

class NetLink;
struct NetMessage;
class TimeSource;

/// The start of a two-machine game: waiting for the other side, checking that both play the
/// same game (protocol, game version, data), and, from the host, the input delay. It runs in
/// the game loop as a session, a step a frame, never waiting on the network, and every one
/// of its limits is measured on the clock it is given.
class NetHandshake : public FrameSession {
 public:
  /// How the handshake stands.
  enum Result {
    WAITING,  ///< not over yet
    AGREED,   ///< both play the same game: getInputDelay
    REFUSED,  ///< the other side plays another game, or the host is busy: getMessage
    LOST,     ///< the other side could not be reached in time: getMessage
    QUIT,     ///< the player quit while waiting
  };
  /// Draws the waiting notice, with the seconds waited so far (the loop shows it).
  using WaitNotice = std::function<void(double seconds)>;
  /// A tag that only a holder of a room's code can make.
  using Proof = std::array<uint8_t, 32>;
  /// Whether the other side's tag is the one a holder of the code makes.
  using ProofCheck = std::function<bool(const Proof &theirs)>;

  /// A joiner gives up on a host that does not answer within this time, and either side on
  /// a connected peer that does not greet it within this time after it greeted.
  static constexpr int64_t ANSWER_TIMEOUT_MS = 10000;
  /// The longest round trip a game is played over: the input delay cannot hide a longer one,
  /// and the host waits half of it before it starts.
  static constexpr uint32_t MAX_ROUND_TRIP_MS = 1000;

  /// A handshake over link, as the host or the joiner, for this game at this frame time,
  /// timed on clock from now.
  NetHandshake(NetLink &link, const TimeSource &clock, bool is_host, const ReplayHeader &game,
               int frame_time_ms);

  /// Takes in what has arrived, without waiting, and moves the handshake on.
  Result poll();
  /// The player gives up: the other side is told.
  void quit();
  /// What draws the notice while the other side is awaited.
  void setWaitNotice(WaitNotice notice);
  /// In a room's game: sends ours after the greeting, and agrees only with a side whose own
  /// passes the check; one that fails it is refused.
  void requireProof(const Proof &ours, ProofCheck check);

  /// Polls once a frame; Escape or a close request quit. Ends the loop when the handshake is
  /// over; the world is sent no input.
  bool frameInput(int frame, InputFrame &input) override;
  /// Draws the waiting notice once the wait is long enough to need one; until then the
  /// window is not shown a new frame.
  void frameDone(int frame) override;

  /// How the handshake stands.
  Result getResult() const;
  /// The input delay in frames both sides play with in lockstep, once AGREED.
  int getInputDelay() const;
  /// Why the handshake failed.
  const std::string &getMessage() const;

 private:
  /// Reacts to one message of the other side.
  void answer(const NetMessage &received);
  /// The host's part once both greeted: the input delay, and when to start.
  void start();
  /// Ends the handshake with this result and message.
  void end(Result result, const std::string &why);
  /// What differs between the other side's game and ours; empty when nothing does.
  std::string differences(int protocol_version, const ReplayHeader &theirs) const;

  NetLink &link;
  const TimeSource &clock;
  bool is_host;
  ReplayHeader game;
  int frame_time;
  WaitNotice wait_notice;
  Result result;
  int input_delay;
  std::string message;
  int64_t started_at;
  /// When we greeted the other side; -1 before.
  int64_t hello_sent_at;
  bool hello_received;
  Proof our_proof;
  ProofCheck proof_check;
  /// Whether the other side has proved what it must (always, outside a room).
  bool proved;
  /// The host starts playing then, when its START reaches the joiner; -1 before it is sent.
  int64_t start_at;
};

}  // namespace bw

#endif
