// libFuzzer target: feeds arbitrary datagrams to both sides of a hole punch, as anyone on the
// network could send them. Nothing may crash, leak or read out of bounds, and the punch must
// keep its promises: it takes exactly the datagrams that carry its magic, sends only whole,
// tagged datagrams of its own side, answers only to where a probe came from, and finds its
// path and learns where the other side is only from datagrams tagged with the room's key.
//
// The input is a run of records: a flags byte, a length byte, then up to that many bytes.
// Flags bit 0 picks the side that takes the record, bit 1 has the record tagged here with the
// room's key (so that it gives the fields before the tag, and the checks after the tag are
// reached too), bits 2 and 3 pick who sends it, and bits 4 to 7 move the clock on by tens of
// milliseconds before it arrives.

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "HolePunch.h"
#include "LogManager.h"
#include "NetAddress.h"

namespace {

using bw::HolePunch;

// A broken promise of the punch: reported as a crash, with the input that caused it.
void check(bool holds, const char *what) {
  if (!holds) {
    std::fprintf(stderr, "punch_fuzzer: %s\n", what);
    std::abort();
  }
}

// The room's key and the two tokens, as the dictionary and the seeds hold them.
HolePunch::Key roomKey() {
  HolePunch::Key key;
  for (size_t i = 0; i < key.size(); i++) key[i] = static_cast<uint8_t>(i);
  return key;
}

HolePunch::Token tokenOf(uint8_t byte) {
  HolePunch::Token token;
  token.fill(byte);
  return token;
}

const size_t TAG_AT = HolePunch::DATAGRAM_SIZE - crypto_auth_BYTES;

// Whether the datagram carries a tag of the room's key over the rest.
bool tagged(const uint8_t *data, size_t size, const HolePunch::Key &key) {
  return size == HolePunch::DATAGRAM_SIZE &&
         crypto_auth_verify(data + TAG_AT, data, TAG_AT, key.data()) == 0;
}

struct Sent {
  bw::NetAddress to;
  std::vector<uint8_t> bytes;
};

// One side of the punch with what it sent.
struct Side {
  Side(const HolePunch::Key &key, bool is_host, std::vector<bw::NetAddress> new_candidates)
      : role(is_host ? HolePunch::HOST : HolePunch::JOINER),
        candidates(std::move(new_candidates)),
        ours(tokenOf(is_host ? 0x11 : 0x22)),
        theirs(tokenOf(is_host ? 0x22 : 0x11)),
        punch(key, is_host, ours, theirs,
              [this](const bw::NetAddress &to, const uint8_t *data, size_t size) {
                sent.push_back({to, std::vector<uint8_t>(data, data + size)});
              }) {}

  // Everything sent since the last look is a whole datagram of this side; answers went to
  // `answered_to` only.
  void checkSent(const HolePunch::Key &key, const bw::NetAddress &answered_to) {
    for (const Sent &datagram : sent) {
      const uint8_t *bytes = datagram.bytes.data();
      check(tagged(bytes, datagram.bytes.size(), key), "a datagram sent without its tag");
      check(std::memcmp(bytes, HolePunch::MAGIC, 7) == 0 && bytes[7] == HolePunch::VERSION,
            "a datagram sent without the magic");
      check(bytes[9] == role, "a datagram sent with the other side's role");
      check(std::memcmp(bytes + 14, theirs.data(), theirs.size()) == 0 &&
                std::memcmp(bytes + 30, ours.data(), ours.size()) == 0,
            "a datagram sent with the wrong tokens");
      const uint8_t kind = bytes[8];
      check(kind == HolePunch::PROBE || kind == HolePunch::ANSWER || kind == HolePunch::CHOSEN,
            "a datagram sent of an unknown kind");
      if (kind == HolePunch::ANSWER) check(datagram.to == answered_to, "an answer sent astray");
      if (kind == HolePunch::PROBE) {
        // A side also probes back where a tagged probe came from.
        check(
            std::find(candidates.begin(), candidates.end(), datagram.to) != candidates.end() ||
                std::find(probed_from.begin(), probed_from.end(), datagram.to) != probed_from.end(),
            "a probe sent to no candidate");
      }
      if (kind == HolePunch::CHOSEN) {
        check(role == HolePunch::JOINER && punch.getState() == HolePunch::FOUND &&
                  datagram.to == punch.getPath(),
              "a choice sent by a side without its path");
      }
    }
    sent.clear();
  }

  HolePunch::Role role;
  std::vector<bw::NetAddress> candidates;
  /// Where tagged probes came from.
  std::vector<bw::NetAddress> probed_from;
  HolePunch::Token ours;
  HolePunch::Token theirs;
  std::vector<Sent> sent;
  HolePunch punch;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // Every log line is formatted, and none kept.
  bw::LogManager::getInstance().setSink([](const std::string &) {});
  const HolePunch::Key key = roomKey();
  // The host's outside and home addresses, then the joiner's.
  const std::vector<bw::NetAddress> addresses = {
      {0xC6336407, 27315}, {0xC0A8010A, 27315}, {0xCB007109, 61000}, {0xC0A80114, 27316}};
  Side host(key, true, {addresses[2], addresses[3]});
  Side joiner(key, false, {addresses[0], addresses[1]});
  int64_t now = 0;
  host.punch.start(host.candidates, now);
  joiner.punch.start(joiner.candidates, now);
  host.checkSent(key, {});
  joiner.checkSent(key, {});

  size_t offset = 0;
  while (offset + 2 <= size) {
    const uint8_t flags = data[offset];
    const size_t length = std::min<size_t>(data[offset + 1], size - offset - 2);
    const uint8_t *record = data + offset + 2;
    offset += 2 + length;

    now += static_cast<int64_t>(flags >> 4) * 10;
    host.punch.tick(now);
    joiner.punch.tick(now);
    host.checkSent(key, {});
    joiner.checkSent(key, {});

    std::vector<uint8_t> datagram(record, record + length);
    if ((flags & 2) != 0 && length <= TAG_AT) {
      datagram.resize(HolePunch::DATAGRAM_SIZE);
      crypto_auth(datagram.data() + TAG_AT, datagram.data(), TAG_AT, key.data());
    }
    Side &side = (flags & 1) != 0 ? host : joiner;
    const bw::NetAddress from = addresses[(flags >> 2) & 3];
    const HolePunch::State state_before = side.punch.getState();
    const bw::NetAddress seen_before = side.punch.getPeerSeenAt();
    const int64_t dropped_before = side.punch.getDropped();

    const bool taken = side.punch.take(from, datagram.data(), datagram.size(), now);
    const bool marked =
        datagram.size() >= 7 && std::memcmp(datagram.data(), HolePunch::MAGIC, 7) == 0;
    check(taken == marked, "taken is not the same as carrying the magic");
    const bool valid = tagged(datagram.data(), datagram.size(), key);
    if (valid && datagram[8] == HolePunch::PROBE) side.probed_from.push_back(from);
    if (!valid) {
      check(side.sent.empty(), "an untagged datagram was answered");
      check(side.punch.getState() == state_before, "an untagged datagram moved the punch");
      check(side.punch.getPeerSeenAt() == seen_before, "an untagged datagram moved the peer");
      check(side.punch.getDropped() == dropped_before + (marked ? 1 : 0),
            "an untagged datagram of the punch was not counted");
    }
    if (side.punch.getState() != state_before) {
      check(state_before == HolePunch::PUNCHING && side.punch.getState() == HolePunch::FOUND &&
                datagram[8] == HolePunch::ANSWER && side.punch.getPath() == from,
            "the punch moved on without a valid answer from its path");
    }
    if (side.punch.getPeerSeenAt() != seen_before) {
      check(side.punch.getPeerSeenAt() == from, "the peer was seen somewhere it did not send from");
    }
    side.checkSent(key, from);
  }
  return 0;
}
