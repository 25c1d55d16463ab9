/*
 * Looks for a direct UDP-style path between a host and a joiner that share a key and a pair of
 * tokens. start() takes the candidate addresses and tick() probes them on a beat, while take() is
 * fed what arrives: it checks a datagram, answers probes and treats an answer to a probe as proof
 * that the path works both ways. The first such answer moves the state from PUNCHING to FOUND, and
 * running out of time moves it to FAILED. The joiner then tells the host which path it chose. The
 * caller supplies the time in milliseconds and the function that sends.
 */
#include "HolePunch.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "LogManager.h"

namespace bw {

namespace {

// Where each field of a datagram starts. The magic's letters would read, as the network
// library's header, as a peer id far beyond its few slots, so its own traffic never carries
// them.
const size_t MAGIC_SIZE = sizeof HolePunch::MAGIC - 1;
// Each field starts where the one before it ends: with a magic of M bytes, the version is at M,
// the kind at M + 1, the role at M + 2, the sequence at M + 3 to M + 6 and the receiver's token
// from M + 7.
const size_t VERSION_AT = MAGIC_SIZE;
const size_t KIND_AT = VERSION_AT + 1;
const size_t ROLE_AT = KIND_AT + 1;
const size_t SEQUENCE_AT = ROLE_AT + 1;
const size_t RECEIVER_AT = SEQUENCE_AT + 4;
const size_t SENDER_AT = RECEIVER_AT + sizeof(HolePunch::Token);
const size_t TAG_AT = SENDER_AT + sizeof(HolePunch::Token);
static_assert(TAG_AT + crypto_auth_BYTES == HolePunch::DATAGRAM_SIZE,
              "the datagram's fields fill it");
static_assert(sizeof(HolePunch::Key) == crypto_auth_KEYBYTES, "the key's size");

/// Whether a datagram to the address could reach one machine: not nowhere, nor a group.
bool isProbeable(const NetAddress &address) {
  const uint32_t first = address.ip >> 24;
  return address.ip != 0 && address.port != 0 && first < 224;
}

}  // namespace

// Sequence numbers begin at 1, which lets take() refuse an answer numbered 0. The key is copied
// here, and the destructor wipes that copy.
HolePunch::HolePunch(const Key &new_key, bool is_host, const Token &new_our_token,
                     const Token &new_peer_token, DatagramSender new_send)
    : key(new_key),
      role(is_host ? HOST : JOINER),
      peer_role(is_host ? JOINER : HOST),
      our_token(new_our_token),
      peer_token(new_peer_token),
      send(std::move(new_send)),
      state(PUNCHING),
      started(false),
      started_at(0),
      next_probe_at(0),
      next_sequence(1),
      dropped() {}

// Unlike a plain memset before the memory is released, sodium_memzero is not optimised away.
HolePunch::~HolePunch() { sodium_memzero(key.data(), key.size()); }

void HolePunch::start(const std::vector<NetAddress> &new_candidates, int64_t now) {
  candidates.clear();
  path = NetAddress{};
  started = true;
  started_at = now;
  next_probe_at = now;
  // sodium_init may be called again after it has succeeded: it then returns 1, so a negative
  // result alone means failure.
  if (sodium_init() < 0) {
    LogManager::getInstance().writeLog("Network: no hole punch: the crypto library did not start");
    state = FAILED;
    return;
  }
  state = PUNCHING;
  std::string listed;
  for (const NetAddress &candidate : new_candidates) {
    if (!isProbeable(candidate) ||
        std::find(candidates.begin(), candidates.end(), candidate) != candidates.end()) {
      continue;
    }
    // Tested after the filter above, so a duplicate beyond the limit is skipped without the
    // message. Stopping here also leaves the MAX_LEARNT places for addresses that learn() adds.
    if (candidates.size() == MAX_CANDIDATES) {
      LogManager::getInstance().writeLog("Network: the hole punch passes over candidates after %zu",
                                         MAX_CANDIDATES);
      break;
    }
    candidates.push_back(candidate);
    listed += (listed.empty() ? "" : ", ") + candidate.toString();
  }
  LogManager::getInstance().writeLog("Network: punching a hole as the %s to %zu addresses: %s",
                                     role == HOST ? "host" : "joiner", candidates.size(),
                                     listed.empty() ? "none" : listed.c_str());
  // next_probe_at equals now, so this sends the first round at once.
  tick(now);
}

// True means the datagram belonged to the hole punch and is used up, even when it was dropped;
// false leaves it to the caller as other traffic. Probes are answered whatever the state, because
// the other side may still be looking after this one has found its path.
bool HolePunch::take(const NetAddress &from, const uint8_t *data, size_t size, int64_t now) {
  if (data == nullptr || size < MAGIC_SIZE || std::memcmp(data, MAGIC, MAGIC_SIZE) != 0) {
    return false;
  }
  // The exact size is what keeps the reads at fixed offsets below within the data.
  if (size != DATAGRAM_SIZE) {
    drop(from, "of the wrong size");
    return true;
  }
  if (data[VERSION_AT] != VERSION) {
    drop(from, "of another version");
    return true;
  }
  // Nothing of a datagram is read before its tag passes.
  if (crypto_auth_verify(data + TAG_AT, data, TAG_AT, key.data()) != 0) {
    drop(from, "with a bad tag");
    return true;
  }
  // Both sides use the same key, so a datagram of our own that came back to us would pass the tag;
  // its role gives it away.
  if (data[ROLE_AT] != peer_role) {
    drop(from, "from the wrong side");
    return true;
  }
  // The tokens are seen from the sender's side: what make() writes as receiver there is our token
  // here.
  if (std::memcmp(data + RECEIVER_AT, our_token.data(), our_token.size()) != 0 ||
      std::memcmp(data + SENDER_AT, peer_token.data(), peer_token.size()) != 0) {
    drop(from, "of another meeting");
    return true;
  }
  // Most significant byte first, as make() writes it: bytes 0, 0, 1, 2 give 258. The casts come
  // before the shifts because a byte of 128 or more, promoted to int, would not fit when shifted
  // by 24.
  const uint32_t sequence = (static_cast<uint32_t>(data[SEQUENCE_AT]) << 24) |
                            (static_cast<uint32_t>(data[SEQUENCE_AT + 1]) << 16) |
                            (static_cast<uint32_t>(data[SEQUENCE_AT + 2]) << 8) |
                            static_cast<uint32_t>(data[SEQUENCE_AT + 3]);
  switch (data[KIND_AT]) {
    case CHOSEN:
      if (role != HOST) {
        drop(from, "choosing a path for the host");
        return true;
      }
      // The joiner's choice replaces an address noted from a probe, whereas a probe fills this in
      // just when it is empty.
      peer_seen_at = from;
      sendTo(from, ANSWER, sequence);
      return true;
    case PROBE:
      if (peer_seen_at.isEmpty()) peer_seen_at = from;
      sendTo(from, ANSWER, sequence);
      learn(from);
      return true;
    case ANSWER:
      // next_sequence is the first number not yet used: after five probes it is 6, and answers to
      // 1 to 5 pass.
      if (sequence == 0 || sequence >= next_sequence) {
        drop(from, "answering no probe of ours");
        return true;
      }
      // The first answer decides the path; later ones are accepted without changing it.
      if (state == PUNCHING) found(from, now);
      return true;
    default:
      break;
  }
  drop(from, "of an unknown kind");
  return true;
}

// Adds the source of a verified probe to the addresses that tick() goes on probing, and probes it
// at once instead of waiting for the next beat.
void HolePunch::learn(const NetAddress &from) {
  if (!started || state != PUNCHING || candidates.size() >= MAX_CANDIDATES + MAX_LEARNT ||
      std::find(candidates.begin(), candidates.end(), from) != candidates.end()) {
    return;
  }
  // A router that found its port taken gives the other side's probes another; probing back
  // along where they came from opens that way from here too.
  LogManager::getInstance().writeLog(
      "Network: the hole punch also tries %s, where a probe came from", from.toString().c_str());
  candidates.push_back(from);
  sendTo(from, PROBE, next_sequence++);
}

void HolePunch::tick(int64_t now) {
  if (!started || state == FAILED) return;
  if (state == PUNCHING && now - started_at >= TIMEOUT_MS) {
    state = FAILED;
    LogManager::getInstance().writeLog(
        "Network: the hole punch found no direct path in %lld ms (%lld datagrams dropped)",
        static_cast<long long>(TIMEOUT_MS), static_cast<long long>(dropped.getCount()));
    return;
  }
  if (now < next_probe_at) return;
  // A late tick moves the beat on rather than sending twice.
  next_probe_at = now + PROBE_INTERVAL_MS;
  if (state == PUNCHING) {
    for (const NetAddress &candidate : candidates) sendTo(candidate, PROBE, next_sequence++);
  } else if (role == JOINER) {
    // Repeated on each beat, since a single datagram may be lost and the answer to it changes
    // nothing here.
    sendTo(path, CHOSEN, next_sequence++);
  }
}

HolePunch::State HolePunch::getState() const { return state; }

NetAddress HolePunch::getPath() const { return path; }

NetAddress HolePunch::getPeerSeenAt() const { return peer_seen_at; }

int64_t HolePunch::getDropped() const { return dropped.getCount(); }

HolePunch::Datagram HolePunch::make(Kind kind, uint32_t sequence) const {
  Datagram datagram{};
  std::memcpy(datagram.data(), MAGIC, MAGIC_SIZE);
  datagram[VERSION_AT] = VERSION;
  datagram[KIND_AT] = kind;
  datagram[ROLE_AT] = role;
  datagram[SEQUENCE_AT] = static_cast<uint8_t>(sequence >> 24);
  datagram[SEQUENCE_AT + 1] = static_cast<uint8_t>(sequence >> 16);
  datagram[SEQUENCE_AT + 2] = static_cast<uint8_t>(sequence >> 8);
  datagram[SEQUENCE_AT + 3] = static_cast<uint8_t>(sequence);
  std::memcpy(datagram.data() + RECEIVER_AT, peer_token.data(), peer_token.size());
  std::memcpy(datagram.data() + SENDER_AT, our_token.data(), our_token.size());
  // Computed last, because the tag covers every byte before it; a field written afterwards would
  // make the other side drop the datagram.
  crypto_auth(datagram.data() + TAG_AT, datagram.data(), TAG_AT, key.data());
  return datagram;
}

void HolePunch::sendTo(const NetAddress &to, Kind kind, uint32_t sequence) {
  if (!send) return;
  const Datagram datagram = make(kind, sequence);
  send(to, datagram.data(), datagram.size());
}

void HolePunch::drop(const NetAddress &from, const char *reason) {
  dropped.drop("Network: dropped a hole punch datagram from " + from.toString() + " " + reason);
}

void HolePunch::found(const NetAddress &from, int64_t now) {
  state = FOUND;
  path = from;
  LogManager::getInstance().writeLog(
      "Network: the hole punch found a direct path to %s in %lld ms (%lld datagrams dropped)",
      from.toString().c_str(), static_cast<long long>(now - started_at),
      static_cast<long long>(dropped.getCount()));
  // The joiner tells its choice at once, before its connection follows along the path.
  if (role == JOINER) {
    // Moves the beat a full interval on, so that the next tick does not repeat the choice sent
    // here.
    next_probe_at = now + PROBE_INTERVAL_MS;
    sendTo(path, CHOSEN, next_sequence++);
  }
}

}  // namespace bw
