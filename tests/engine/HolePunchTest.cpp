/*
 * Tests how two machines behind routers find a working path by exchanging signed datagrams, at
 * three levels. First a single side gets hand-built datagrams and its replies are read back with
 * the tests' own encoder and decoder. Then two sides run against a model of routers, with a
 * virtual clock that delivers datagrams, ticks both and advances by a millisecond. Last, the punch
 * runs on real loopback sockets and hands over to a network connection. The fixed keys and tokens
 * are shared throughout, and time is passed in by the tests, so timeouts can be checked to the
 * millisecond.
 */
#include <gtest/gtest.h>
#include <sodium.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "EnetLink.h"
#include "HolePunch.h"
#include "HolePunchFilter.h"
#include "NetAddress.h"
#include "NetMessage.h"
#include "VirtualTimeSource.h"

namespace {

using bw::HolePunch;
using bw::NetAddress;
using Bytes = std::vector<uint8_t>;

HolePunch::Key keyOf(uint8_t seed) {
  HolePunch::Key key;
  // The sum is cut to a byte. Different seeds give keys that differ in every byte, and the same
  // seed gives the same key on each run.
  for (size_t i = 0; i < key.size(); i++) key[i] = static_cast<uint8_t>(seed + i * 7);
  return key;
}

HolePunch::Token tokenOf(uint8_t seed) {
  HolePunch::Token token;
  // XOR with a pattern that depends only on the position, so tokens from different seeds also
  // differ in every byte.
  for (size_t i = 0; i < token.size(); i++) token[i] = static_cast<uint8_t>(seed ^ (i * 13));
  return token;
}

const HolePunch::Key KEY = keyOf(1);
const HolePunch::Key OTHER_KEY = keyOf(2);
const HolePunch::Token HOST_TOKEN = tokenOf(0x10);
const HolePunch::Token JOINER_TOKEN = tokenOf(0x20);
// Tokens of a meeting that is over. Datagrams carrying them have a valid tag under KEY, so only
// the token check can tell them from current ones.
const HolePunch::Token EARLIER_HOST_TOKEN = tokenOf(0x30);
const HolePunch::Token EARLIER_JOINER_TOKEN = tokenOf(0x40);

NetAddress at(const std::string &text) {
  NetAddress address;
  // Text that does not parse fails the test and shows the text, instead of letting an empty
  // address go unnoticed into a case.
  EXPECT_TRUE(bw::parseNetAddress(text, address)) << text;
  return address;
}

/// The fields of a probe or answer, as its format lays them out.
struct Fields {
  uint8_t kind;
  uint8_t role;
  uint32_t sequence;
  HolePunch::Token receiver;
  HolePunch::Token sender;
};

/// A datagram of the punch's format, built here from its layout: magic, version, kind, role,
/// sequence (big-endian), the receiver's and sender's tokens, and the HMAC-SHA-512-256 of those.
Bytes datagram(const HolePunch::Key &key, const Fields &fields) {
  Bytes bytes = {'B', 'W', 'P', 'U', 'N', 'C', 'H', HolePunch::VERSION, fields.kind, fields.role};
  // The highest byte goes first whatever the machine's own byte order: 77 becomes 0, 0, 0, 77.
  for (int shift = 24; shift >= 0; shift -= 8) {
    bytes.push_back(static_cast<uint8_t>(fields.sequence >> shift));
  }
  bytes.insert(bytes.end(), fields.receiver.begin(), fields.receiver.end());
  bytes.insert(bytes.end(), fields.sender.begin(), fields.sender.end());
  // The length is taken before the buffer grows, since the tag covers only the bytes in front of
  // it. The data pointers are fetched after the resize, which may move the buffer.
  const size_t signed_size = bytes.size();
  bytes.resize(signed_size + crypto_auth_BYTES);
  crypto_auth(bytes.data() + signed_size, bytes.data(), signed_size, key.data());
  return bytes;
}

/// Re-tags a datagram whose fields a test has changed.
Bytes retagged(Bytes bytes, const HolePunch::Key &key) {
  // The datagram must be at least as long as a tag, or this subtraction wraps around. The argument
  // is a copy, so the caller's bytes keep their old tag.
  const size_t signed_size = bytes.size() - crypto_auth_BYTES;
  crypto_auth(bytes.data() + signed_size, bytes.data(), signed_size, key.data());
  return bytes;
}

/// A datagram's fields read back by the same layout; false when its size or tag is wrong.
bool readBack(const Bytes &bytes, const HolePunch::Key &key, Fields &fields) {
  if (bytes.size() != HolePunch::DATAGRAM_SIZE ||
      Bytes(bytes.begin(), bytes.begin() + 8) !=
          Bytes{'B', 'W', 'P', 'U', 'N', 'C', 'H', HolePunch::VERSION}) {
    return false;
  }
  // The tag depends only on the key and the signed bytes, so making it again and comparing whole
  // datagrams is a full check. The size was tested before, which retagged() needs.
  if (retagged(bytes, key) != bytes) return false;
  fields.kind = bytes[8];
  fields.role = bytes[9];
  // Each byte is widened to 32 bits before it is shifted; otherwise the top byte would be shifted
  // as a signed int.
  fields.sequence = (uint32_t{bytes[10]} << 24) | (uint32_t{bytes[11]} << 16) |
                    (uint32_t{bytes[12]} << 8) | uint32_t{bytes[13]};
  // Bytes 14 to 29 hold the receiver's token and 30 to 45 the sender's, with the tag after them.
  // The fields are written only once the size, the first eight bytes and the tag have matched.
  std::copy(bytes.begin() + 14, bytes.begin() + 30, fields.receiver.begin());
  std::copy(bytes.begin() + 30, bytes.begin() + 46, fields.sender.begin());
  return true;
}

struct Sent {
  NetAddress to;
  Bytes bytes;
};

/// One side of a punch whose datagrams are kept for the test to read.
struct Side {
  // A side gets its own token before its peer's, so the two swap places between host and joiner.
  // The callback captures this object's address, so a Side must not be copied or moved.
  explicit Side(bool is_host)
      : punch(KEY, is_host, is_host ? HOST_TOKEN : JOINER_TOKEN,
              is_host ? JOINER_TOKEN : HOST_TOKEN,
              [this](const NetAddress &to, const uint8_t *data, size_t size) {
                // The bytes are copied because the pointer is only lent for the length of the
                // call, while the test reads them later.
                sent.push_back({to, Bytes(data, data + size)});
              }) {}

  bool take(const NetAddress &from, const Bytes &bytes, int64_t now = 0) {
    return punch.take(from, bytes.data(), bytes.size(), now);
  }

  std::vector<Sent> sent;
  HolePunch punch;
};

/// The datagram the other side of `side` would send.
Bytes fromPeerOf(bool side_is_host, uint8_t kind, uint32_t sequence) {
  // The role and the sender's token are those of the other side, and the receiver's token is this
  // side's. With true, 77 and PROBE it is the joiner's probe number 77 addressed to the host.
  return datagram(
      KEY, {kind, side_is_host ? HolePunch::JOINER : HolePunch::HOST, sequence,
            side_is_host ? HOST_TOKEN : JOINER_TOKEN, side_is_host ? JOINER_TOKEN : HOST_TOKEN});
}

}  // namespace

TEST(HolePunch, ProbesEachCandidateOnceEveryIntervalUntilTheTimeout) {
  Side joiner(false);
  const NetAddress a = at("198.51.100.7:27315");
  const NetAddress b = at("192.168.1.10:27315");
  // Only a and b are left of the seven: the second a is a duplicate, and the others have no
  // address, no port, a multicast address or the broadcast address.
  joiner.punch.start({a, b, a, at("0.0.0.0:27315"), at("198.51.100.8:0"), at("224.0.0.251:5353"),
                      at("255.255.255.255:27315")},
                     1000);
  ASSERT_EQ(joiner.sent.size(), 2u) << "the first probes go out at once, one per usable address";
  // The ticks go on for 100 ms past the round that would be due at 3000, so a probe sent after the
  // failure would show up in the count below.
  for (int64_t now = 1001; now <= 3100; now++) {
    if (now == 2999) {
      EXPECT_EQ(joiner.punch.getState(), HolePunch::PUNCHING);
    }
    joiner.punch.tick(now);
  }
  EXPECT_EQ(joiner.punch.getState(), HolePunch::FAILED);
  EXPECT_TRUE(joiner.punch.getPath().isEmpty());
  // Rounds at 1000, 1050, ... 2950, and none once failed.
  ASSERT_EQ(joiner.sent.size(), 2u * 40);
  uint32_t last_sequence = 0;
  for (size_t i = 0; i < joiner.sent.size(); i++) {
    SCOPED_TRACE("datagram " + std::to_string(i));
    EXPECT_EQ(joiner.sent[i].to, i % 2 == 0 ? a : b);
    Fields fields{};
    ASSERT_TRUE(readBack(joiner.sent[i].bytes, KEY, fields));
    EXPECT_EQ(fields.kind, HolePunch::PROBE);
    EXPECT_EQ(fields.role, HolePunch::JOINER);
    EXPECT_EQ(fields.receiver, HOST_TOKEN);
    EXPECT_EQ(fields.sender, JOINER_TOKEN);
    // The numbers rise from datagram to datagram, also within one round, so an answer identifies a
    // single probe to a single address. The first is above 0, which leaves 0 as a number no probe
    // has.
    EXPECT_GT(fields.sequence, last_sequence);
    last_sequence = fields.sequence;
  }

  Side host(true);
  std::vector<NetAddress> many;
  // Twelve different usable addresses, so only the limit on candidates can shorten the list, not
  // the filtering of duplicates.
  for (int i = 1; i <= 12; i++) many.push_back(at("203.0.113." + std::to_string(i) + ":4000"));
  host.punch.start(many, 0);
  EXPECT_EQ(host.sent.size(), HolePunch::MAX_CANDIDATES) << "a long list is cut short";
}

TEST(HolePunch, AValidProbeIsAnsweredToWhereItCameFromInEveryState) {
  const NetAddress joiner_outside = at("203.0.113.9:61000");
  const NetAddress prober = at("203.0.113.9:61044");
  const std::vector<std::string> states = {"not started", "punching", "found", "failed"};
  for (const std::string &state : states) {
    SCOPED_TRACE(state);
    Side host(true);
    if (state != "not started") host.punch.start({joiner_outside}, 0);
    if (state == "found") {
      // Answer 1 is valid here because start() sent exactly one probe, to the single candidate,
      // and numbering begins at 1.
      ASSERT_TRUE(host.take(joiner_outside, fromPeerOf(true, HolePunch::ANSWER, 1), 30));
    }
    if (state == "failed") host.punch.tick(HolePunch::TIMEOUT_MS);
    // Forgets the probes sent by start() and tick(), so the count below covers only the reaction
    // to the one probe.
    host.sent.clear();

    ASSERT_TRUE(host.take(prober, fromPeerOf(true, HolePunch::PROBE, 77), 40));
    // While punching, where the probe came from is probed too: a router may have given the
    // other side's probes a port that nobody named.
    ASSERT_EQ(host.sent.size(), state == "punching" ? 2u : 1u);
    EXPECT_EQ(host.sent[0].to, prober);
    if (state == "punching") {
      Fields probe{};
      ASSERT_TRUE(readBack(host.sent[1].bytes, KEY, probe));
      EXPECT_EQ(host.sent[1].to, prober);
      EXPECT_EQ(probe.kind, HolePunch::PROBE);
    }
    Fields answer{};
    ASSERT_TRUE(readBack(host.sent[0].bytes, KEY, answer));
    EXPECT_EQ(answer.kind, HolePunch::ANSWER);
    EXPECT_EQ(answer.role, HolePunch::HOST);
    // The number is copied from the probe and not taken from the host's own count, which is how
    // the prober can match the answer to what it sent.
    EXPECT_EQ(answer.sequence, 77u) << "the answer names the probe it answers";
    EXPECT_EQ(answer.receiver, JOINER_TOKEN);
    EXPECT_EQ(answer.sender, HOST_TOKEN);
    EXPECT_EQ(host.punch.getPeerSeenAt(), prober);
    EXPECT_EQ(host.punch.getDropped(), 0);
  }
}

TEST(HolePunch, TheFirstAnswerNamesThePathAndAJoinerProbesAlongItAsItsChoice) {
  for (const bool is_host : {true, false}) {
    SCOPED_TRACE(is_host ? "host" : "joiner");
    Side side(is_host);
    side.punch.start({at("192.168.1.20:27316"), at("203.0.113.9:61000")}, 500);
    side.sent.clear();
    // Behind the other side's router, the answer comes from an address not on the list.
    const NetAddress answered_from = at("203.0.113.9:61002");
    // Two candidates were probed, as numbers 1 and 2, so both answers in this test belong to
    // probes that were really sent. The one to probe 2 comes first and wins.
    ASSERT_TRUE(side.take(answered_from, fromPeerOf(is_host, HolePunch::ANSWER, 2), 530));
    EXPECT_EQ(side.punch.getState(), HolePunch::FOUND);
    EXPECT_EQ(side.punch.getPath(), answered_from);
    ASSERT_TRUE(side.take(at("203.0.113.9:61000"), fromPeerOf(is_host, HolePunch::ANSWER, 1), 531));
    EXPECT_EQ(side.punch.getPath(), answered_from) << "only the first answer names the path";
    // Ticks run past the next three intervals, so a side that keeps sending can be told from one
    // that has gone quiet.
    for (int64_t now = 532; now < 700; now++) side.punch.tick(now);

    if (is_host) {
      EXPECT_TRUE(side.sent.empty()) << "a host that found its path sends nothing of its own";
      continue;
    }
    // At once, then at 580, 630 and 680.
    ASSERT_EQ(side.sent.size(), 4u);
    for (const Sent &sent : side.sent) {
      EXPECT_EQ(sent.to, answered_from);
      Fields fields{};
      ASSERT_TRUE(readBack(sent.bytes, KEY, fields));
      // The joiner sends CHOSEN in place of plain probes once it has a path, repeating it every 50
      // ms so that one lost datagram does not hide its choice from the host.
      EXPECT_EQ(fields.kind, HolePunch::CHOSEN);
    }
  }
}

TEST(HolePunch, TheHostSeatsWhereTheJoinersChoiceComesFrom) {
  Side host(true);
  const NetAddress home_network = at("192.168.1.20:27316");
  const NetAddress outside = at("203.0.113.9:61000");
  EXPECT_TRUE(host.punch.getPeerSeenAt().isEmpty());
  ASSERT_TRUE(host.take(home_network, fromPeerOf(true, HolePunch::PROBE, 1)));
  EXPECT_EQ(host.punch.getPeerSeenAt(), home_network) << "before a choice, the first prober";
  ASSERT_TRUE(host.take(outside, fromPeerOf(true, HolePunch::PROBE, 2)));
  EXPECT_EQ(host.punch.getPeerSeenAt(), home_network);
  // CHOSEN outranks the address of the first prober: the joiner may reach the host by several
  // ways, and the host has to expect it on the one the joiner will use.
  ASSERT_TRUE(host.take(outside, fromPeerOf(true, HolePunch::CHOSEN, 3)));
  EXPECT_EQ(host.punch.getPeerSeenAt(), outside);
  ASSERT_TRUE(host.take(home_network, fromPeerOf(true, HolePunch::PROBE, 4)));
  EXPECT_EQ(host.punch.getPeerSeenAt(), outside) << "a later probe does not undo the choice";
  EXPECT_EQ(host.sent.size(), 4u) << "every one is answered";
}

TEST(HolePunch, ForgedReplayedAndMalformedDatagramsAreDroppedWithoutAnAnswer) {
  // The pattern for the damaged cases: a probe from the host that the joiner would accept. Each
  // variation below spoils one thing, so a case fails if the check for just that thing is lost.
  const Bytes probe = fromPeerOf(false, HolePunch::PROBE, 1);
  Bytes other_version = probe;
  // Tagged anew in the case list, so the version itself must cause the rejection and not a tag
  // that no longer fits.
  other_version[7] = HolePunch::VERSION + 1;
  Bytes flipped_tag = probe;
  flipped_tag.back() ^= 0x01;
  Bytes flipped_sequence = probe;
  // Byte 13 is the lowest byte of the sequence, so 1 becomes 0. The old tag is kept and no longer
  // covers the changed bytes.
  flipped_sequence[13] ^= 0x01;
  const Bytes magic = {'B', 'W', 'P', 'U', 'N', 'C', 'H'};
  Bytes lower_case = probe;
  lower_case[0] = 'b';
  struct Case {
    std::string name;
    Bytes bytes;
    // Whether take() claims the datagram. Anything starting with the seven magic bytes is claimed,
    // even when it is then dropped; the rest is left for the network library on the same socket.
    bool consumed;
  };
  using H = HolePunch;
  const std::vector<Case> cases = {
      {"a probe tagged with another room's key",
       datagram(OTHER_KEY, {H::PROBE, H::HOST, 1, JOINER_TOKEN, HOST_TOKEN}), true},
      {"an answer tagged with another room's key",
       datagram(OTHER_KEY, {H::ANSWER, H::HOST, 1, JOINER_TOKEN, HOST_TOKEN}), true},
      {"a probe of an earlier meeting, replayed",
       datagram(KEY, {H::PROBE, H::HOST, 1, EARLIER_JOINER_TOKEN, EARLIER_HOST_TOKEN}), true},
      {"an answer of an earlier meeting, replayed",
       datagram(KEY, {H::ANSWER, H::HOST, 1, EARLIER_JOINER_TOKEN, EARLIER_HOST_TOKEN}), true},
      {"a probe for our token from a stranger's",
       datagram(KEY, {H::PROBE, H::HOST, 1, JOINER_TOKEN, EARLIER_HOST_TOKEN}), true},
      {"our own probe sent back", datagram(KEY, {H::PROBE, H::JOINER, 1, HOST_TOKEN, JOINER_TOKEN}),
       true},
      {"the tokens swapped", datagram(KEY, {H::PROBE, H::HOST, 1, HOST_TOKEN, JOINER_TOKEN}), true},
      {"a probe that says a joiner sent it",
       datagram(KEY, {H::PROBE, H::JOINER, 1, JOINER_TOKEN, HOST_TOKEN}), true},
      {"an answer to a probe never sent", fromPeerOf(false, H::ANSWER, 2), true},
      {"an answer to probe 0", fromPeerOf(false, H::ANSWER, 0), true},
      {"a choice made by the host", fromPeerOf(false, H::CHOSEN, 1), true},
      {"an unknown kind, tagged", fromPeerOf(false, 9, 1), true},
      {"a kind of 0, tagged", fromPeerOf(false, 0, 1), true},
      {"another version, tagged", retagged(other_version, KEY), true},
      {"a valid probe cut short", Bytes(probe.begin(), probe.end() - 1), true},
      {"a valid probe with a byte more",
       [&] {
         Bytes longer = probe;
         longer.push_back(0);
         return longer;
       }(),
       true},
      {"a flipped bit in the tag", flipped_tag, true},
      {"a flipped bit in the sequence", flipped_sequence, true},
      {"the magic alone", magic, true},
      {"nothing", {}, false},
      {"the magic cut short", Bytes(magic.begin(), magic.end() - 1), false},
      {"the magic in other letters", lower_case, false},
      {"the network library's own datagram",
       {0x8f, 0xff, 0x04, 0xd2, 0x82, 0xff, 0x00, 0x01},
       false},
  };
  const NetAddress stranger = at("198.51.100.66:666");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Side joiner(false);
    // With a single candidate only probe 1 has been sent, which makes the answers to probes 2 and
    // 0 answers to nothing. Each case gets a new joiner, so the count of drops starts at zero.
    joiner.punch.start({at("198.51.100.7:27315")}, 0);
    joiner.sent.clear();
    EXPECT_EQ(joiner.take(stranger, c.bytes, 10), c.consumed);
    // Only claimed datagrams count as dropped. Traffic that belongs to the network library must
    // not raise the number.
    EXPECT_EQ(joiner.punch.getDropped(), c.consumed ? 1 : 0);
    EXPECT_TRUE(joiner.sent.empty()) << "nothing is answered";
    EXPECT_EQ(joiner.punch.getState(), HolePunch::PUNCHING);
    EXPECT_TRUE(joiner.punch.getPeerSeenAt().isEmpty());
  }
}

namespace {

/// A small model of the internet with homes behind routers. An ordinary router keeps one
/// outside port per inside address; a symmetric one a new outside port per inside address and
/// destination. Both let a datagram in only from an address the outside port has sent to,
/// and neither loops its own public address back in. Inside a home, datagrams to private
/// addresses go straight to the machine there.
class Internet {
 public:
  using Receiver = std::function<void(const NetAddress &from, const Bytes &bytes)>;
  // Much longer than the time within a home, so when both ways work, the answer over the private
  // addresses arrives first and names the path.
  static constexpr int64_t ACROSS_MS = 20;
  static constexpr int64_t AT_HOME_MS = 1;

  /// A home behind a router with the public address; its number.
  int addHome(const std::string &public_ip, bool symmetric) {
    Router router;
    router.public_ip = at(public_ip).ip;
    router.symmetric = symmetric;
    routers.push_back(router);
    return static_cast<int>(routers.size() - 1);
  }
  /// A machine at the private address in the home, whose datagrams the receiver takes.
  void addMachine(int home, const NetAddress &inside, Receiver receiver) {
    // Machines are found by home and private address together, so two homes can use the same
    // private address for different machines.
    machines[{home, key(inside)}] = std::move(receiver);
  }
  /// How the machine sends.
  bw::DatagramSender sender(int home, const NetAddress &inside) {
    // The function keeps a pointer to this model and a copy of the inside address, so the model
    // must stay in place for as long as a punch can send.
    return [this, home, inside](const NetAddress &to, const uint8_t *data, size_t size) {
      send(home, inside, to, Bytes(data, data + size));
    };
  }
  /// The machine's address as a server on the internet sees it.
  NetAddress seenByServer(int home, const NetAddress &inside) {
    // Asking the server is itself traffic through the router: it creates a mapping and admits the
    // server. Behind a symmetric router, that outside port is used for the server alone.
    return outbound(home, inside, at("192.0.2.1:3478"));
  }
  /// Delivers what has arrived by now.
  void deliver(int64_t new_now) {
    // The time is set first because a receiver may reply at once, and send() stamps the reply with
    // it. Replies arrive at least 1 ms later, so this loop cannot run on forever.
    now = new_now;
    while (!in_flight.empty() && in_flight.begin()->first <= now) {
      // Copied out and erased before delivery, since a receiver that replies adds to the map.
      // Flights due at the same millisecond arrive in the order they were sent.
      const Flight flight = in_flight.begin()->second;
      in_flight.erase(in_flight.begin());
      arrive(flight);
    }
  }

 private:
  struct Router {
    uint32_t public_ip = 0;
    bool symmetric = false;
    /// Outside ports by inside address (and destination, when symmetric).
    std::map<std::pair<uint64_t, uint64_t>, uint16_t> ports;
    // The way back from an outside port to the machine that owns it, filled together with the
    // mapping above so that each port in use has an owner.
    std::map<uint16_t, NetAddress> inside_of;
    /// Outside ports and the addresses they have sent to.
    std::set<std::pair<uint16_t, uint64_t>> admitted;
    uint16_t next_port = 61000;
  };
  struct Flight {
    /// The home it arrives in, or -1 when it crosses the internet.
    int home;
    NetAddress from;
    NetAddress to;
    Bytes bytes;
  };

  static uint64_t key(const NetAddress &address) {
    // Address and port packed into one number, the port in the low 16 bits, so two different
    // addresses cannot share a key.
    return (uint64_t{address.ip} << 16) | address.port;
  }

  NetAddress outbound(int home, const NetAddress &inside, const NetAddress &to) {
    Router &router = routers[static_cast<size_t>(home)];
    // An ordinary router uses 0 in place of the destination, so one inside address keeps one
    // outside port. A symmetric one might show port 61000 to the server and 61001 to the other
    // side, and the address learned from the server is then useless.
    const std::pair<uint64_t, uint64_t> mapping{key(inside), router.symmetric ? key(to) : 0};
    auto found = router.ports.find(mapping);
    if (found == router.ports.end()) {
      found = router.ports.emplace(mapping, router.next_port++).first;
      router.inside_of[found->second] = inside;
    }
    // Recorded on every send, also for a known mapping, because an ordinary router reuses the port
    // for new destinations and each of them has to be admitted.
    router.admitted.insert({found->second, key(to)});
    return NetAddress{router.public_ip, found->second};
  }

  void send(int home, const NetAddress &inside, const NetAddress &to, Bytes bytes) {
    // Private destinations skip the router altogether: no mapping is made, and the receiver sees
    // the sender's inside address. If nobody in that home has the address, the datagram is lost.
    if (to.isPrivate()) {
      in_flight.emplace(now + AT_HOME_MS, Flight{home, inside, to, std::move(bytes)});
      return;
    }
    // The sender's address is translated as the datagram leaves, so its router admits replies from
    // this moment, before the datagram has arrived.
    in_flight.emplace(now + ACROSS_MS,
                      Flight{-1, outbound(home, inside, to), to, std::move(bytes)});
  }

  void arrive(const Flight &flight) {
    int home = flight.home;
    NetAddress to = flight.to;
    if (home < 0) {
      for (size_t i = 0; i < routers.size() && home < 0; i++) {
        const Router &router = routers[i];
        const auto inside = router.inside_of.find(to.port);
        // Three things must hold: the address is this router's, the port is mapped, and the port
        // has already sent to exactly this sender. A probe that comes before the other side has
        // sent its own is therefore lost without a trace.
        if (router.public_ip != to.ip || inside == router.inside_of.end() ||
            router.admitted.count({to.port, key(flight.from)}) == 0) {
          continue;
        }
        home = static_cast<int>(i);
        to = inside->second;
      }
      if (home < 0) return;
    }
    const auto machine = machines.find({home, key(to)});
    // Runs the receiver directly, so a punch's answer is sent from within this call and put in
    // flight before the next datagram is delivered.
    if (machine != machines.end()) machine->second(flight.from, flight.bytes);
  }

  std::vector<Router> routers;
  std::map<std::pair<int, uint64_t>, Receiver> machines;
  std::multimap<int64_t, Flight> in_flight;
  int64_t now = 0;
};

/// A host and a joiner, each in a home of its own (or both in one), punching through the
/// model on a virtual clock, with their candidates: the machine's own address and the one a
/// server sees.
class TwoHomes {
 public:
  struct Layout {
    bool host_symmetric = false;
    bool joiner_symmetric = false;
    bool one_home = false;
    /// When the joiner starts after the host (before, when negative).
    int64_t joiner_later_ms = 0;
  };

  explicit TwoHomes(const Layout &new_layout)
      : layout(new_layout),
        host_home(internet.addHome("198.51.100.7", layout.host_symmetric)),
        joiner_home(layout.one_home ? host_home
                                    : internet.addHome("203.0.113.9", layout.joiner_symmetric)),
        host(KEY, true, HOST_TOKEN, JOINER_TOKEN, internet.sender(host_home, HOST_INSIDE)),
        joiner(KEY, false, JOINER_TOKEN, HOST_TOKEN, internet.sender(joiner_home, JOINER_INSIDE)) {
    internet.addMachine(host_home, HOST_INSIDE, receiverOf(host));
    internet.addMachine(joiner_home, JOINER_INSIDE, receiverOf(joiner));
    // Asked before either side starts, as a game would learn its address first. With a home each,
    // both get port 61000; in one home the joiner gets 61001.
    host_seen = internet.seenByServer(host_home, HOST_INSIDE);
    joiner_seen = internet.seenByServer(joiner_home, JOINER_INSIDE);
  }

  /// Runs a millisecond at a time for the time given, starting each side in its turn.
  void run(int64_t ms) {
    // A negative delay is turned round, as both starts must lie at or after zero: -120 starts the
    // joiner at 0 and the host at 120.
    const int64_t host_start = layout.joiner_later_ms < 0 ? -layout.joiner_later_ms : 0;
    const int64_t joiner_start = layout.joiner_later_ms < 0 ? 0 : layout.joiner_later_ms;
    for (int64_t i = 0; i < ms; i++) {
      const int64_t now = clock.nowMs();
      if (now == host_start) host.start({JOINER_INSIDE, joiner_seen}, now);
      if (now == joiner_start) joiner.start({HOST_INSIDE, host_seen}, now);
      // Arrivals come before the ticks, so an answer that lands in the very millisecond of the
      // timeout is still taken into account. A side that has not started is not ticked, but it
      // does receive datagrams and answers them.
      internet.deliver(now);
      if (now >= host_start) host.tick(now);
      if (now >= joiner_start) joiner.tick(now);
      for (const auto &also : each_ms) also(now);
      // The clock keeps its value between calls, so a second run() continues where the first
      // stopped. The last tick of run(ms) from zero is at ms - 1.
      clock.advance(1);
    }
  }

  Internet::Receiver receiverOf(HolePunch &punch) {
    return [this, &punch](const NetAddress &from, const Bytes &bytes) {
      // Whatever travels in the model has the punch's format, so take() must claim all of it.
      // Datagrams it drops are claimed too and do not fail this check.
      EXPECT_TRUE(punch.take(from, bytes.data(), bytes.size(), clock.nowMs()));
    };
  }

  static inline const NetAddress HOST_INSIDE = at("192.168.1.10:27315");
  static inline const NetAddress JOINER_INSIDE = at("192.168.1.20:27316");

  Layout layout;
  bw::VirtualTimeSource clock;
  Internet internet;
  int host_home;
  int joiner_home;
  HolePunch host;
  HolePunch joiner;
  NetAddress host_seen;
  NetAddress joiner_seen;
  /// What else runs each millisecond.
  std::vector<std::function<void(int64_t now)>> each_ms;
};

}  // namespace

TEST(HolePunch, SidesBehindOrdinaryRoutersFindTheWayEachOtherAnswersFrom) {
  struct Case {
    std::string name;
    TwoHomes::Layout layout;
  };
  const std::vector<Case> cases = {
      {"both start at once", {false, false, false, 0}},
      {"the joiner starts later, after the host's first probes were turned away",
       {false, false, false, 120}},
      {"the host starts later", {false, false, false, -120}},
      {"one home", {false, false, true, 30}},
      {"one home behind a symmetric router", {true, true, true, 30}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TwoHomes homes(c.layout);
    // Long enough for a late start as well, since a few round trips of 40 ms are all that is
    // needed once both sides are sending.
    homes.run(HolePunch::TIMEOUT_MS);
    ASSERT_EQ(homes.host.getState(), HolePunch::FOUND);
    ASSERT_EQ(homes.joiner.getState(), HolePunch::FOUND);
    // In one home the machines' own addresses reach each other; across the internet, the
    // addresses their routers show.
    const NetAddress host_at = c.layout.one_home ? TwoHomes::HOST_INSIDE : homes.host_seen;
    const NetAddress joiner_at = c.layout.one_home ? TwoHomes::JOINER_INSIDE : homes.joiner_seen;
    EXPECT_EQ(homes.joiner.getPath(), host_at);
    EXPECT_EQ(homes.host.getPath(), joiner_at);
    EXPECT_EQ(homes.host.getPeerSeenAt(), joiner_at);
    EXPECT_EQ(homes.joiner.getPeerSeenAt(), host_at);
    // None of the datagrams that got through was rejected. Those a router turned away do not
    // count, as the punch never saw them.
    EXPECT_EQ(homes.host.getDropped(), 0);
    EXPECT_EQ(homes.joiner.getDropped(), 0);
  }
}

TEST(HolePunch, ASymmetricRouterOnEitherSideFailsBothAtTheTimeout) {
  const std::vector<std::pair<std::string, TwoHomes::Layout>> cases = {
      {"the host's", {true, false, false, 0}},
      {"the joiner's", {false, true, false, 0}},
      {"both", {true, true, false, 0}},
  };
  for (const auto &[name, layout] : cases) {
    SCOPED_TRACE(name);
    TwoHomes homes(layout);
    // Take only the host's router as symmetric. Its probes leave from 61001, but the joiner's
    // router admits just the 61000 it was told of. The joiner's probes go to 61000, which has sent
    // only to the server, so they are turned away too.
    homes.run(HolePunch::TIMEOUT_MS);
    EXPECT_EQ(homes.host.getState(), HolePunch::PUNCHING) << "not before the timeout";
    EXPECT_EQ(homes.joiner.getState(), HolePunch::PUNCHING);
    // The run before ended with the tick one millisecond short of the timeout; this one adds the
    // tick that reaches it.
    homes.run(1);
    EXPECT_EQ(homes.host.getState(), HolePunch::FAILED);
    EXPECT_EQ(homes.joiner.getState(), HolePunch::FAILED);
    EXPECT_TRUE(homes.host.getPath().isEmpty());
    EXPECT_TRUE(homes.joiner.getPath().isEmpty());
  }
}

TEST(HolePunch, AStrangerOnTheSamePrivateRangeIsIgnored) {
  // The joiner's home uses the host's range too, and a machine in it has the host's address:
  // the joiner's probes to the host's own address reach it.
  const std::vector<std::string> strangers = {"another room's game", "a machine that echoes"};
  for (const std::string &stranger : strangers) {
    SCOPED_TRACE(stranger);
    TwoHomes homes({false, false, false, 0});
    // Uses another key and other tokens but sends from the host's inside address, here in the
    // joiner's home. To the joiner, its probes come from an address on its own list of candidates.
    HolePunch other_room(OTHER_KEY, true, EARLIER_HOST_TOKEN, EARLIER_JOINER_TOKEN,
                         homes.internet.sender(homes.joiner_home, TwoHomes::HOST_INSIDE));
    const bw::DatagramSender echo = homes.internet.sender(homes.joiner_home, TwoHomes::HOST_INSIDE);
    int heard = 0;
    homes.internet.addMachine(
        homes.joiner_home, TwoHomes::HOST_INSIDE, [&](const NetAddress &from, const Bytes &bytes) {
          heard++;
          if (stranger == "a machine that echoes") {
            // The joiner gets back its own probe, with a correct key and tag. The role and the
            // order of the tokens give it away, and as it is dropped without an answer, no endless
            // exchange begins.
            echo(from, bytes.data(), bytes.size());
          } else {
            other_room.take(from, bytes.data(), bytes.size(), homes.clock.nowMs());
          }
        });
    if (stranger == "another room's game") {
      other_room.start({TwoHomes::JOINER_INSIDE}, 0);
      homes.each_ms.push_back([&](int64_t now) { other_room.tick(now); });
    }
    // One millisecond beyond the timeout, so that the other room's punch, started at 0, also
    // reaches its failure.
    homes.run(HolePunch::TIMEOUT_MS + 1);
    EXPECT_GT(heard, 0) << "the stranger was reached";
    ASSERT_EQ(homes.joiner.getState(), HolePunch::FOUND);
    EXPECT_EQ(homes.joiner.getPath(), homes.host_seen);
    EXPECT_EQ(homes.joiner.getPeerSeenAt(), homes.host_seen);
    EXPECT_GT(homes.joiner.getDropped(), 0);
    EXPECT_EQ(homes.host.getState(), HolePunch::FOUND);
    if (stranger == "another room's game") {
      // The real host is at the same inside address in a different home, so the stranger hears
      // only the joiner, whose datagrams it cannot verify.
      EXPECT_EQ(other_room.getState(), HolePunch::FAILED) << "nor does it find the joiner";
    }
  }
}

namespace {

/// Services both links, moving the punch's clock a millisecond a round, until the condition
/// holds or the rounds run out.
bool serviceUntil(bw::EnetLink &host, bw::EnetLink &joiner, bw::VirtualTimeSource &clock,
                  const std::function<bool()> &condition, int rounds = 3000) {
  for (int i = 0; i < rounds; i++) {
    // The condition is tested before each round and ends the loop as soon as it holds. That
    // matters for one that takes a message when it succeeds: it must not be asked again
    // afterwards.
    if (condition()) return true;
    host.service(1);
    joiner.service(1);
    // The punch's time counts rounds, not real milliseconds, so a slow machine does not make it
    // time out early.
    clock.advance(1);
  }
  return condition();
}

}  // namespace

TEST(HolePunch, FindsTheWayOnTheGameSocketsAndTheConnectionFollowsIt) {
  bw::EnetLink host_link;
  bw::EnetLink joiner_link;
  // Port 0 lets the system choose a free one, so tests can run side by side; the real port is read
  // back from the link below.
  ASSERT_EQ(host_link.host("127.0.0.1", 0), 0) << host_link.getError();
  ASSERT_EQ(joiner_link.openForJoin(), 0) << joiner_link.getError();
  const NetAddress host_at{at("127.0.0.1").ip, static_cast<uint16_t>(host_link.getPort())};
  const NetAddress joiner_at{at("127.0.0.1").ip, static_cast<uint16_t>(joiner_link.getPort())};

  bw::VirtualTimeSource clock;
  HolePunch host(KEY, true, HOST_TOKEN, JOINER_TOKEN, host_link.datagramSender());
  HolePunch joiner(KEY, false, JOINER_TOKEN, HOST_TOKEN, joiner_link.datagramSender());
  bw::HolePunchFilter host_filter(host, clock);
  bw::HolePunchFilter joiner_filter(joiner, clock);
  // The links are given pointers to local filters. From here on, arriving datagrams pass through
  // the punch before the network library sees them.
  host_link.addDatagramFilter(&host_filter);
  joiner_link.addDatagramFilter(&joiner_filter);
  // A port nobody listens on, as a stale candidate would be.
  host.start({joiner_at, NetAddress{joiner_at.ip, 1}}, clock.nowMs());
  joiner.start({host_at}, clock.nowMs());
  ASSERT_TRUE(serviceUntil(host_link, joiner_link, clock, [&] {
    return host.getState() == HolePunch::FOUND && joiner.getState() == HolePunch::FOUND;
  }));
  EXPECT_EQ(joiner.getPath(), host_at);
  EXPECT_EQ(host.getPath(), joiner_at);
  EXPECT_EQ(host.getPeerSeenAt(), joiner_at);

  // The host's punch stays on its socket while the connection is made: it passes the
  // library's traffic on.
  joiner_link.removeDatagramFilter(&joiner_filter);
  // The punch found the joiner's address, and now it limits who may connect. It has to be set
  // before the joiner's first attempt is serviced.
  host_link.acceptOnlyFrom({host.getPeerSeenAt()});
  ASSERT_EQ(joiner_link.connectTo(joiner.getPath()), 0) << joiner_link.getError();
  // connectTo() only begins the connection; it is completed by both links being serviced.
  ASSERT_TRUE(
      serviceUntil(host_link, joiner_link, clock, [&] { return joiner_link.isConnected(); }));
  bw::NetMessage hello;
  hello.type = bw::NetMessage::HELLO;
  hello.protocol_version = bw::net::PROTOCOL_VERSION;
  hello.game_version = "1.0.0";
  joiner_link.send(hello, true);
  joiner_link.flush();
  bw::NetMessage received;
  ASSERT_TRUE(serviceUntil(host_link, joiner_link, clock,
                           [&] { return host_link.isConnected() && host_link.receive(received); }));
  EXPECT_EQ(received.type, bw::NetMessage::HELLO);
  EXPECT_EQ(host_link.getPeerAddress(), joiner_at);
  EXPECT_EQ(joiner_link.getPeerAddress(), host_at);
  // The whole handshake and the message went through the host's filter; a count above zero would
  // mean the punch had claimed some of that traffic.
  EXPECT_EQ(host.getDropped(), 0);
  // The filter is declared after the link and so is destroyed before it; removing it here keeps
  // the link from holding a dangling pointer.
  host_link.removeDatagramFilter(&host_filter);
}
