/*
 * Runs the client as a state machine driven by its caller: requests are built, signed and queued,
 * arriving datagrams are matched against that queue, and ticks resend or expire what is left in
 * it. A matched answer leads to another request with fresh credentials, to a change in the
 * allocation or in one of its peers, or to failure. Permissions and channels may be recorded
 * before there is an allocation and are asked for once it exists. Deadlines are stored as absolute
 * milliseconds, so every call must pass the time of the same clock.
 */
#include "TurnClient.h"

#include <sys/random.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "LogManager.h"

namespace bw {

namespace {

/// An allocation's lifetime when the relay does not say, in seconds.
const uint32_t DEFAULT_LIFETIME = 600;
/// However short a lifetime the relay gives, it is refreshed no sooner than this.
const int64_t SHORTEST_REFRESH_MS = 10000;
/// What is kept of a reason the relay gives.
const size_t MAX_REASON = 128;

/// The relay's reason phrase as text fit to show: printable characters only, and not many.
std::string shown(const std::string &reason) {
  // Bytes outside printable ASCII, line breaks among them, are left out rather than replaced, so
  // the relay's text stays on one log line.
  std::string text;
  for (char c : reason) {
    if (c >= ' ' && c <= '~' && text.size() < MAX_REASON) text += c;
  }
  return text;
}

// When nothing printable is left of the phrase, the text ends with the number, as in "the relay
// refused us: 486".
std::string refusal(const StunMessage &answer) {
  const std::string reason = shown(answer.error_reason);
  return "the relay refused us: " + std::to_string(answer.error_code) +
         (reason.empty() ? "" : " " + reason);
}

}  // namespace

TurnClient::TurnClient(const NetAddress &new_server, std::string new_user, std::string new_password,
                       DatagramSender new_send)
    : server(new_server),
      user(std::move(new_user)),
      password(std::move(new_password)),
      send(std::move(new_send)),
      binding_asked(false),
      allocation_asked(false),
      allocated(false),
      refresh_at(0),
      bytes_relayed(0),
      dropped() {}

// Does nothing while a binding request still waits, but may be called again after its answer; the
// address known so far stays in place until the new one arrives.
void TurnClient::requestBinding(int64_t now) {
  if (!error.empty()) return;
  for (const Transaction &waiting : transactions) {
    if (waiting.kind == BINDING) return;
  }
  binding_asked = true;
  StunMessage request;
  request.method = StunMessage::BINDING;
  ask(BINDING, request, now);
}

// The flag stays set until release, so repeated calls send nothing more, even once the allocation
// exists.
void TurnClient::requestAllocation(int64_t now) {
  if (!error.empty() || allocation_asked) return;
  allocation_asked = true;
  StunMessage request;
  request.method = StunMessage::ALLOCATE;
  request.requested_transport = stun::UDP;
  ask(ALLOCATE, request, now);
}

// Takes the request by value because a retry passes in one already sent: its attributes are kept,
// while the transaction id and the credentials are written anew here. It may append to the
// transactions or, through fail, clear them, so callers must hold no reference into that vector.
void TurnClient::ask(Kind kind, StunMessage request, int64_t now, bool renewed_nonce) {
  if (!error.empty()) return;
  // A short read counts as a failure too: the id must be random in full, since answers are matched
  // by it.
  if (getrandom(request.transaction.data(), request.transaction.size(), 0) !=
      static_cast<ssize_t>(request.transaction.size())) {
    fail("no random numbers for the relay's requests");
    return;
  }
  Transaction transaction;
  transaction.kind = kind;
  // The first allocation goes without credentials: the relay's challenge gives its realm.
  transaction.authenticated = !realm.empty() && kind != BINDING;
  // Cleared as well as set, because a request sent again still holds the values of its previous
  // attempt.
  request.username = transaction.authenticated ? user : "";
  request.realm = transaction.authenticated ? realm : "";
  request.nonce = transaction.authenticated ? nonce : "";
  // Encoded once and kept, so that a resend repeats the same bytes under the same transaction id
  // and an answer to either copy matches.
  transaction.bytes = encodeStun(request, transaction.authenticated ? key : std::vector<uint8_t>{});
  if (transaction.bytes.empty()) {
    fail("the relay's account or its answer is too long to be used");
    return;
  }
  transaction.request = std::move(request);
  transaction.renewed_nonce = renewed_nonce;
  transaction.give_up_at = now + GIVE_UP_MS;
  transaction.interval = FIRST_RETRY_MS;
  transaction.next_send_at = now + FIRST_RETRY_MS;
  // Sent before the move below, which takes the bytes away from this local transaction.
  send(server, transaction.bytes.data(), transaction.bytes.size());
  transactions.push_back(std::move(transaction));
}

// Sorts a datagram in steps: sender, ChannelData, Data indication, then answers. What is dropped
// on the way leaves the waiting requests as they were, so a bad answer does not use up the request
// it claims to answer.
bool TurnClient::take(const NetAddress &from, const uint8_t *data, size_t size, int64_t now,
                      Relayed &relayed) {
  // Reset first, so that a view into an earlier datagram does not outlive it on the paths that
  // deliver nothing.
  relayed = Relayed();
  if (from != server) return false;
  std::string reason;
  // The first byte tells the two formats apart: channels 0x4000 to 0x4FFF begin with 0x40 to 0x4F,
  // while a STUN message has its top two bits zero and so begins below 0x40.
  if (looksLikeChannelData(data, size)) {
    uint16_t number = 0;
    const uint8_t *payload = nullptr;
    size_t payload_size = 0;
    if (!decodeChannelData(data, size, number, payload, payload_size, reason)) {
      drop("a datagram from the relay: ChannelData " + reason);
      return true;
    }
    for (const Peer &channel : channels) {
      // Asked is enough, without confirmed: data on the channel can overtake the relay's answer to
      // the binding.
      if (channel.channel == number && channel.asked) {
        relayed = Relayed{channel.address, payload, payload_size};
        bytes_relayed += payload_size;
        return true;
      }
    }
    drop("a datagram from the relay: ChannelData on a channel not bound");
    return true;
  }
  StunMessage message;
  if (!decodeStun(data, size, message, reason)) {
    drop("a datagram from the relay: " + reason);
    return true;
  }
  if (message.message_class == StunMessage::INDICATION && message.method == StunMessage::DATA) {
    if (!message.peer || !message.has_data) {
      drop("a datagram from the relay: a Data indication without its peer or data");
    } else if (!isPermitted(message.peer->ip)) {
      drop("a datagram from the relay: data from " + message.peer->toString() +
           ", who is not permitted");
    } else {
      relayed = Relayed{*message.peer, message.data, message.data_size};
      bytes_relayed += message.data_size;
    }
    return true;
  }
  if (message.message_class != StunMessage::SUCCESS &&
      message.message_class != StunMessage::ERROR) {
    drop("a datagram from the relay: a request or indication the client does not take");
    return true;
  }
  const auto waiting = std::find_if(
      transactions.begin(), transactions.end(),
      [&](const Transaction &one) { return one.request.transaction == message.transaction; });
  // A second copy of an answer ends here too, because the first one removed its transaction.
  if (waiting == transactions.end() || waiting->request.method != message.method) {
    drop("a datagram from the relay: an answer to no request waiting");
    return true;
  }
  // A refusal of our credentials cannot be signed with them; anything else must be.
  const bool must_sign = waiting->authenticated && (message.message_class == StunMessage::SUCCESS ||
                                                    message.integrity_at != 0);
  if (must_sign && !verifyStunIntegrity(data, size, message, key)) {
    drop("a datagram from the relay: an answer without valid integrity");
    return true;
  }
  // Moved out and erased before it is handled, since handling may append to the vector or clear
  // it, which would leave the iterator and any reference into it dangling.
  Transaction transaction = std::move(*waiting);
  transactions.erase(waiting);
  answered(transaction, message, now);
  return true;
}

// Sorts an answer into retry, refusal or success. A first ALLOCATE goes out unsigned; a 401 with
// realm and nonce yields the key, and the same request goes again signed. A 401 to that signed
// request is no longer a challenge and ends in refused.
void TurnClient::answered(const Transaction &transaction, const StunMessage &answer, int64_t now) {
  if (answer.message_class == StunMessage::ERROR) {
    const bool challenge =
        answer.error_code == 401 && !transaction.authenticated && transaction.kind != BINDING;
    // The flag travels with the retry, so a second 438 in a row for the same request is a refusal
    // and the exchange cannot loop.
    const bool stale = answer.error_code == 438 && !transaction.renewed_nonce;
    if ((challenge || stale) && !answer.nonce.empty() && (stale || !answer.realm.empty())) {
      // A stale-nonce answer may come without a realm; the one already known then stays and goes
      // into the key.
      if (!answer.realm.empty()) realm = answer.realm;
      nonce = answer.nonce;
      key = stunLongTermKey(user, realm, password);
      // Asked as a new transaction, with a full set of resends and a deadline counted from now.
      ask(transaction.kind, transaction.request, now, stale);
      return;
    }
    refused(transaction, refusal(answer));
    return;
  }
  // An attribute that must be understood may change what the success means, so the answer is
  // treated as a refusal.
  if (!answer.unknown_required.empty()) {
    char reason[80];
    snprintf(reason, sizeof reason,
             "the relay answered with attribute 0x%04X, which we do not know",
             static_cast<unsigned>(answer.unknown_required.front()));
    refused(transaction, reason);
    return;
  }
  succeeded(transaction, answer, now);
}

void TurnClient::succeeded(const Transaction &transaction, const StunMessage &answer, int64_t now) {
  switch (transaction.kind) {
    case BINDING:
      if (!answer.mapped) {
        fail("the relay gave no public address");
        return;
      }
      reflexive = *answer.mapped;
      return;
    case ALLOCATE:
    case REFRESH: {
      if (transaction.kind == ALLOCATE) {
        if (!answer.relayed) {
          fail("the relay gave no relayed address");
          return;
        }
        relayed_address = *answer.relayed;
        if (answer.mapped) reflexive = *answer.mapped;
        // Must be set before askPeers below, which returns at once without an allocation.
        allocated = true;
        LogManager::getInstance().writeLog("Network: the relay lends us %s",
                                           relayed_address.toString().c_str());
      }
      // Widened before multiplying, because a large 32-bit count of seconds would overflow as
      // milliseconds.
      const int64_t lifetime_ms =
          static_cast<int64_t>(answer.lifetime.value_or(DEFAULT_LIFETIME)) * 1000;
      // A lifetime of 600 s is refreshed after 540 s, the margin before its end. For 90 s the
      // margin would leave 30 s, so half, 45 s, wins. For 10 s half is 5 s, and the floor raises
      // it to 10 s.
      refresh_at = now + std::max(SHORTEST_REFRESH_MS,
                                  std::max(lifetime_ms - REFRESH_MARGIN_MS, lifetime_ms / 2));
      askPeers(now);
      return;
    }
    case PERMISSION:
    case CHANNEL:
      // Null when the entry is gone by the time the answer comes; there is then nothing to renew.
      if (Peer *peer = peerOf(transaction)) {
        peer->asking = false;
        peer->confirmed = true;
        peer->renew_at =
            now + (transaction.kind == CHANNEL ? CHANNEL_RENEW_MS : PERMISSION_RENEW_MS);
      }
      return;
    // Nothing to update: release forgot the allocation before it sent this request.
    case RELEASE:
      return;
  }
}

void TurnClient::refused(const Transaction &transaction, const std::string &reason) {
  switch (transaction.kind) {
    case BINDING:
    case ALLOCATE:
    case REFRESH:
      fail(reason);
      return;
    case PERMISSION:
    case CHANNEL: {
      // One peer the relay will not carry is no reason to give up the others.
      LogManager::getInstance().writeLog(
          "Network: the relay would not %s %s: %s",
          transaction.kind == CHANNEL ? "bind a channel to" : "permit",
          transaction.request.peer ? transaction.request.peer->toString().c_str() : "a peer",
          reason.c_str());
      std::vector<Peer> &peers = transaction.kind == CHANNEL ? channels : permissions;
      // The pointer lies inside this same vector, so its distance from the start is the index to
      // erase.
      if (Peer *peer = peerOf(transaction)) peers.erase(peers.begin() + (peer - peers.data()));
      return;
    }
    case RELEASE:
      return;
  }
}

// A channel belongs to an address with its port, a permission to an IP alone, so the two are
// compared differently. The pointer holds until its vector next grows or shrinks.
TurnClient::Peer *TurnClient::peerOf(const Transaction &transaction) {
  if (!transaction.request.peer) return nullptr;
  const NetAddress &address = *transaction.request.peer;
  if (transaction.kind == CHANNEL) {
    for (Peer &channel : channels) {
      if (channel.address == address) return &channel;
    }
    return nullptr;
  }
  for (Peer &permission : permissions) {
    if (permission.address.ip == address.ip) return &permission;
  }
  return nullptr;
}

void TurnClient::tick(int64_t now) {
  if (!error.empty()) return;
  // Only noted inside the loop: fail clears the transactions, which must not happen while they are
  // being walked.
  bool unanswered = false;
  for (Transaction &transaction : transactions) {
    if (now >= transaction.give_up_at) {
      // A release that goes unanswered is let go: the allocation lapses by itself.
      unanswered = unanswered || transaction.kind != RELEASE;
    } else if (now >= transaction.next_send_at) {
      // Doubled before use: with prompt ticks a request goes out at 0, 250, 750, 1750 and 3750 ms,
      // and is given up at 4000.
      transaction.interval *= 2;
      transaction.next_send_at = now + transaction.interval;
      send(server, transaction.bytes.data(), transaction.bytes.size());
    }
  }
  if (unanswered) {
    fail("the relay at " + server.toString() + " did not answer");
    return;
  }
  // Past the check above, only releases can have expired.
  transactions.erase(
      std::remove_if(transactions.begin(), transactions.end(),
                     [now](const Transaction &one) { return now >= one.give_up_at; }),
      transactions.end());
  if (!allocated) return;
  // refresh_at moves only when a refresh succeeds, so without this check each tick would send
  // another while the first still waits.
  const bool refreshing = std::any_of(transactions.begin(), transactions.end(),
                                      [](const Transaction &one) { return one.kind == REFRESH; });
  if (!refreshing && now >= refresh_at) {
    StunMessage request;
    request.method = StunMessage::REFRESH;
    ask(REFRESH, request, now);
  }
  askPeers(now);
}

// Safe to call at any time: it asks for entries not yet asked, or due for renewal, and skips those
// with a request in flight. A channel under renewal stays confirmed and keeps carrying data.
void TurnClient::askPeers(int64_t now) {
  if (!allocated) return;
  for (Kind kind : {PERMISSION, CHANNEL}) {
    std::vector<Peer> &peers = kind == CHANNEL ? channels : permissions;
    // Asking can fail the client, and the loop then stops; it does not alter the peer vectors, so
    // the reference below stays valid.
    for (size_t i = 0; i < peers.size() && error.empty(); i++) {
      Peer &peer = peers[i];
      if (peer.asking || (peer.asked && now < peer.renew_at)) continue;
      peer.asked = true;
      peer.asking = true;
      StunMessage request;
      request.method = kind == CHANNEL ? StunMessage::CHANNEL_BIND : StunMessage::CREATE_PERMISSION;
      request.peer = peer.address;
      if (kind == CHANNEL) request.channel = peer.channel;
      ask(kind, request, now);
    }
  }
}

void TurnClient::permitIp(uint32_t ip, int64_t now) {
  if (!error.empty()) return;
  for (const Peer &permission : permissions) {
    if (permission.address.ip == ip) return;
  }
  if (permissions.size() == MAX_PEERS) {
    LogManager::getInstance().writeLog("Network: no more peers permitted on the relay than %zu",
                                       MAX_PEERS);
    return;
  }
  Peer permission;
  // Port 0 because a permission covers the whole IP; peerOf compares only that part.
  permission.address = NetAddress{ip, 0};
  permissions.push_back(permission);
  askPeers(now);
}

void TurnClient::bindChannel(const NetAddress &peer, int64_t now) {
  if (!error.empty()) return;
  for (const Peer &channel : channels) {
    if (channel.address == peer) return;
  }
  if (channels.size() == MAX_PEERS) {
    LogManager::getInstance().writeLog("Network: no more channels on the relay than %zu",
                                       MAX_PEERS);
    return;
  }
  Peer channel;
  channel.address = peer;
  channel.channel = static_cast<uint16_t>(stun::FIRST_CHANNEL + channels.size());
  channels.push_back(channel);
  // Without an allocation this sends nothing, and the entry waits for the one that succeeded
  // reports.
  askPeers(now);
}

void TurnClient::sendTo(const NetAddress &peer, const uint8_t *data, size_t size) {
  if (!allocated) {
    drop("data for " + peer.toString() + ": no allocation to send it through");
    return;
  }
  std::vector<uint8_t> bytes;
  for (const Peer &channel : channels) {
    if (channel.address == peer && channel.confirmed) {
      bytes = encodeChannelData(channel.channel, data, size);
      break;
    }
  }
  // Empty when no channel is confirmed yet, and also when the channel encoder refused the size;
  // the indication is then refused as well and the data dropped.
  if (bytes.empty()) {
    StunMessage indication;
    indication.method = StunMessage::SEND;
    indication.message_class = StunMessage::INDICATION;
    // An indication is not answered: its transaction only has to be well formed.
    indication.peer = peer;
    indication.has_data = true;
    indication.data = data;
    indication.data_size = size;
    bytes = encodeStun(indication);
  }
  if (bytes.empty()) {
    drop("data for " + peer.toString() + ": " + std::to_string(size) +
         " bytes, too large for the relay");
    return;
  }
  send(server, bytes.data(), bytes.size());
  bytes_relayed += size;
}

// Forgets the allocation locally at once, then tells the relay if there was one. Realm, nonce and
// key are kept, so that this last request can be signed.
void TurnClient::release(int64_t now) {
  const bool had = allocated;
  // Removed first, so that a late answer to an allocation or refresh finds no request and cannot
  // bring the state back; a binding does not depend on the allocation and goes on waiting.
  transactions.erase(std::remove_if(transactions.begin(), transactions.end(),
                                    [](const Transaction &one) { return one.kind != BINDING; }),
                     transactions.end());
  allocation_asked = false;
  allocated = false;
  relayed_address = NetAddress();
  permissions.clear();
  channels.clear();
  if (!had) return;
  StunMessage request;
  request.method = StunMessage::REFRESH;
  request.lifetime = 0;
  ask(RELEASE, request, now);
}

// Failure outweighs the rest. After a release the binding still counts, so a client that asked for
// one goes back to READY, or WORKING, rather than IDLE.
TurnClient::State TurnClient::getState() const {
  if (!error.empty()) return FAILED;
  if ((binding_asked && reflexive.isEmpty()) || (allocation_asked && !allocated)) return WORKING;
  return binding_asked || allocation_asked ? READY : IDLE;
}

NetAddress TurnClient::getReflexive() const { return reflexive; }

NetAddress TurnClient::getRelayed() const { return relayed_address; }

const std::string &TurnClient::getError() const { return error; }

uint64_t TurnClient::getBytesRelayed() const { return bytes_relayed; }

int64_t TurnClient::getDropped() const { return dropped.getCount(); }

// Channels count because binding one permits its IP. An entry counts from the moment it is
// recorded, before the relay confirms it.
bool TurnClient::isPermitted(uint32_t ip) const {
  const auto same = [ip](const Peer &peer) { return peer.address.ip == ip; };
  return std::any_of(permissions.begin(), permissions.end(), same) ||
         std::any_of(channels.begin(), channels.end(), same);
}

// Nothing clears the error again, so the failure lasts as long as the object. With the queue
// emptied, resends stop and late answers match nothing.
void TurnClient::fail(const std::string &reason) {
  error = reason;
  transactions.clear();
  LogManager::getInstance().writeLog("Network: %s", reason.c_str());
}

void TurnClient::drop(const std::string &reason) {
  dropped.drop("Network: the relay client dropped " + reason);
}

}  // namespace bw
