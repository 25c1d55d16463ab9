#ifndef BW_TURN_CLIENT_H
#define BW_TURN_CLIENT_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "DropCounter.h"
#include "NetAddress.h"
#include "StunMessage.h"

namespace bw {

/// The client side of a relay server's protocol on the game's own socket, as a plain function
/// of what it is told, what it is given and the time: it learns the socket's public address,
/// holds a relayed address with its permissions and channels, and wraps and unwraps what goes
/// through it. It owns no socket and never blocks: it sends through the sender it is given,
/// is handed the datagrams that arrive, and keeps its timers when ticked.
class TurnClient {
 public:
  /// Where the client is.
  enum State {
    IDLE,     ///< nothing asked yet, or the allocation was released
    WORKING,  ///< an address asked for is not known yet
    READY,    ///< every address asked for is known
    FAILED,   ///< the relay refused us or did not answer: getError says which; it stays so
  };

  /// Data a peer sent through the relay: data points into the datagram that carried it.
  struct Relayed {
    /// Who sent it, as the relay saw them.
    NetAddress peer;
    /// The data, null when the datagram carried none.
    const uint8_t *data = nullptr;
    /// Its size.
    size_t size = 0;
  };

  /// A request unanswered is sent again after this, then after twice as long each time...
  static constexpr int64_t FIRST_RETRY_MS = 250;
  /// ...until this long after it was first sent, when the relay is taken for gone.
  static constexpr int64_t GIVE_UP_MS = 4000;
  /// A permission lasts five minutes on the relay: it is renewed after this.
  static constexpr int64_t PERMISSION_RENEW_MS = 240000;
  /// A channel lasts ten minutes on the relay: it is renewed after this.
  static constexpr int64_t CHANNEL_RENEW_MS = 540000;
  /// An allocation is refreshed this long before its lifetime ends (or halfway, if sooner).
  static constexpr int64_t REFRESH_MARGIN_MS = 60000;
  /// Peer IPs permitted, and channels bound, at most.
  static constexpr size_t MAX_PEERS = 16;

  /// A client of the relay at `server` with the account's user and password, sending from
  /// the game's socket through `send`.
  TurnClient(const NetAddress &server, std::string user, std::string password, DatagramSender send);

  /// Asks for this socket's public (reflexive) address alone.
  void requestBinding(int64_t now);
  /// Asks for a relayed address (and learns the reflexive one with it): the relay's
  /// challenge is answered with the account's credentials, and a stale nonce is retried once.
  void requestAllocation(int64_t now);
  /// A datagram from `from`: true when it came from the relay, which makes it the client's
  /// (whether used or dropped); false for any other, untouched. Data a peer sent through the
  /// relay is unwrapped into `relayed`, whose data is null otherwise. Answers count only when
  /// they match a request still waiting, and, where the request carried credentials, when a
  /// success carries valid integrity (as must any error that has it); anything else is
  /// dropped, counted and logged a few times.
  bool take(const NetAddress &from, const uint8_t *data, size_t size, int64_t now,
            Relayed &relayed);
  /// Sends again what is unanswered, gives up on what stays so, refreshes the allocation
  /// before its lifetime ends and renews permissions and channels before they lapse.
  void tick(int64_t now);
  /// Lets the peer's IP send through the allocation (asked once it exists).
  void permitIp(uint32_t ip, int64_t now);
  /// Binds a channel to the peer, so that data to and from it goes in ChannelData (asked once
  /// the allocation exists). The peer's IP is permitted with it.
  void bindChannel(const NetAddress &peer, int64_t now);
  /// Sends data to the peer through the allocation: as ChannelData once its channel is
  /// bound, else in a Send indication. Dropped, and logged, when there is no allocation.
  void sendTo(const NetAddress &peer, const uint8_t *data, size_t size);
  /// Ends the allocation on the relay (a refresh with lifetime 0), with its permissions and
  /// channels.
  void release(int64_t now);

  /// Where the client is.
  State getState() const;
  /// This socket's public address as the relay sees it; empty until known.
  NetAddress getReflexive() const;
  /// The allocation's address on the relay; empty without one.
  NetAddress getRelayed() const;
  /// Why the client failed, e.g. "the relay refused us: 486 Allocation Quota Reached".
  const std::string &getError() const;
  /// Payload bytes relayed so far, both ways.
  uint64_t getBytesRelayed() const;
  /// Datagrams dropped: from the relay, or data for it that could not be sent.
  int64_t getDropped() const;

 private:
  /// What a request is for.
  enum Kind { BINDING, ALLOCATE, REFRESH, PERMISSION, CHANNEL, RELEASE };

  /// A request sent and not yet answered.
  struct Transaction {
    Kind kind = BINDING;
    StunMessage request;
    std::vector<uint8_t> bytes;
    /// Whether the request carried credentials, so its success must carry integrity.
    bool authenticated = false;
    /// Whether it was already sent again for a stale nonce.
    bool renewed_nonce = false;
    int64_t give_up_at = 0;
    int64_t next_send_at = 0;
    int64_t interval = 0;
  };

  /// A peer IP the relay lets send, or a channel bound to a peer.
  struct Peer {
    NetAddress address;
    uint16_t channel = 0;
    /// Whether it was asked of the relay, which waits for the allocation.
    bool asked = false;
    /// Whether a request for it waits for its answer.
    bool asking = false;
    /// Whether the relay confirmed it.
    bool confirmed = false;
    /// When it is to be asked again.
    int64_t renew_at = 0;
  };

  /// Sends a new request of the kind; an authenticated one carries the credentials.
  void ask(Kind kind, StunMessage request, int64_t now, bool renewed_nonce = false);
  /// Asks for the permissions and channels waiting for the allocation.
  void askPeers(int64_t now);
  /// The answer to the request: a challenge or a stale nonce is asked again, once.
  void answered(const Transaction &transaction, const StunMessage &answer, int64_t now);
  /// What a success tells: an address, a lifetime, a permission or a channel in place.
  void succeeded(const Transaction &transaction, const StunMessage &answer, int64_t now);
  /// The request was refused, for the reason: the client fails, or lets the one peer go.
  void refused(const Transaction &transaction, const std::string &reason);
  /// The peer entry that the request was about; null when it was let go meanwhile.
  Peer *peerOf(const Transaction &transaction);
  bool isPermitted(uint32_t ip) const;
  void fail(const std::string &reason);
  void drop(const std::string &reason);

  NetAddress server;
  std::string user;
  std::string password;
  DatagramSender send;

  std::vector<Transaction> transactions;
  std::vector<Peer> permissions;
  std::vector<Peer> channels;
  std::string realm;
  std::string nonce;
  std::vector<uint8_t> key;
  bool binding_asked;
  bool allocation_asked;
  bool allocated;
  int64_t refresh_at;
  NetAddress reflexive;
  NetAddress relayed_address;
  std::string error;
  uint64_t bytes_relayed;
  DropCounter dropped;
};

}  // namespace bw

#endif
