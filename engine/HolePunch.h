#ifndef BW_HOLE_PUNCH_H
#define BW_HOLE_PUNCH_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "DropCounter.h"
#include "NetAddress.h"

namespace bw {

/// Finds a direct path between two sides behind home routers. Each sends authenticated probes
/// to every address the other may be reached at, at once and again every PROBE_INTERVAL_MS,
/// so that each router, having sent to the other, lets the other's probes in. A probe is
/// answered to the address it came from; the first answer to one of ours names the path.
/// Once the joiner has its path it keeps probing along it alone, marked as its choice, so
/// that the host learns which of the joiner's addresses to seat.
///
/// Every probe and answer is DATAGRAM_SIZE bytes: the magic "BWPUNCH" and VERSION (8 bytes),
/// the kind (1), the sender's role (1: 1 host, 2 joiner), a sequence number (4, big-endian;
/// an answer repeats its probe's), the receiver's token (16), the sender's token (16), then
/// a tag of all of that with the key (32: HMAC-SHA-512-256, libsodium's crypto_auth, as the
/// room's proofs are made). Anything received is hostile: one with a bad tag, the wrong size,
/// version, role or tokens is dropped and counted, and only a valid answer counts, since a
/// probe to a private address may reach a stranger's machine.
class HolePunch {
 public:
  /// Where a punch stands.
  enum State {
    PUNCHING,  ///< probing, no answer yet
    FOUND,     ///< one of our probes was answered: getPath is the way to the other side
    FAILED,    ///< no answer within TIMEOUT_MS (or the crypto library did not start)
  };
  /// What a datagram is.
  enum Kind : uint8_t {
    PROBE = 1,   ///< asks to be answered
    ANSWER = 2,  ///< answers a probe, to where the probe came from
    CHOSEN = 3,  ///< a joiner's probe along the path it chose
  };
  /// The sender's role, as a datagram says it.
  enum Role : uint8_t { HOST = 1, JOINER = 2 };
  /// The key that authenticates every datagram: both sides derive it from the room's code.
  using Key = std::array<uint8_t, 32>;
  /// A side's random token for one meeting.
  using Token = std::array<uint8_t, 16>;

  /// How often the probes go out.
  static constexpr int64_t PROBE_INTERVAL_MS = 50;
  /// How long after start without an answer the punch fails.
  static constexpr int64_t TIMEOUT_MS = 2000;
  /// Candidates probed at most; those after them are passed over.
  static constexpr size_t MAX_CANDIDATES = 8;
  /// Addresses learnt from where the other side's probes came from, probed besides those.
  static constexpr size_t MAX_LEARNT = 4;
  /// The size of every probe and answer.
  static constexpr size_t DATAGRAM_SIZE = 78;
  /// The format's version, the magic's last byte.
  static constexpr uint8_t VERSION = 1;
  /// The magic's first bytes, which mark a datagram as the punch's, whatever its version.
  static constexpr char MAGIC[] = "BWPUNCH";

  /// A side of a punch whose datagrams send sends from the game's own socket. our_token is
  /// this side's, peer_token the other side's, as the meeting exchanged them.
  HolePunch(const Key &key, bool is_host, const Token &our_token, const Token &peer_token,
            DatagramSender send);
  /// Forgets the key.
  ~HolePunch();
  HolePunch(const HolePunch &) = delete;
  HolePunch &operator=(const HolePunch &) = delete;

  /// Starts (or starts again) to probe the other side's candidates: the first probes go out at
  /// once. Empty, zero-port, multicast and broadcast addresses and repeats are passed over.
  void start(const std::vector<NetAddress> &candidates, int64_t now);
  /// A datagram that arrived from `from`: true when it is the punch's by its magic (valid or
  /// not), which the caller then keeps from anyone else. A valid probe is answered, in any
  /// state; a valid answer to one of our probes while punching finds the path.
  bool take(const NetAddress &from, const uint8_t *data, size_t size, int64_t now);
  /// Sends the probes when they are due (a joiner that has found its path probes along it
  /// alone); fails once TIMEOUT_MS have passed since start without an answer.
  void tick(int64_t now);

  /// Where the punch stands.
  State getState() const;
  /// Where the other side answered from, once FOUND; empty before.
  NetAddress getPath() const;
  /// Where the other side's valid probes come from: where its joiner's choice came from once
  /// one has, else where its first valid probe came from; empty before. The host seats only
  /// this address.
  NetAddress getPeerSeenAt() const;
  /// Datagrams of the punch that were dropped as invalid.
  int64_t getDropped() const;

 private:
  using Datagram = std::array<uint8_t, DATAGRAM_SIZE>;

  /// A datagram of ours, of the kind and sequence number, tagged.
  Datagram make(Kind kind, uint32_t sequence) const;
  /// Sends a datagram of ours.
  void sendTo(const NetAddress &to, Kind kind, uint32_t sequence);
  /// Counts a datagram dropped, logging the reason of the first few.
  void drop(const NetAddress &from, const char *reason);
  /// A valid answer to one of our probes came from `from`.
  void found(const NetAddress &from, int64_t now);
  /// Probes where a valid probe came from too, when it was not among the candidates.
  void learn(const NetAddress &from);

  Key key;
  Role role;
  Role peer_role;
  Token our_token;
  Token peer_token;
  DatagramSender send;
  std::vector<NetAddress> candidates;
  State state;
  bool started;
  int64_t started_at;
  int64_t next_probe_at;
  /// The sequence number of our next probe; those below it were sent.
  uint32_t next_sequence;
  NetAddress path;
  NetAddress peer_seen_at;
  DropCounter dropped;
};

}  // namespace bw

#endif
