/*
 * Checks the byte format in which two sides exchange offers, answers and "room full" messages.
 * Messages built by the helpers are encoded and decoded again, compared with bytes written out by
 * hand, or spoiled in one respect to see them refused. Encoder and decoder keep the same limits:
 * the encoder returns no bytes for what the decoder would refuse, and the decoder names the
 * reason, mostly with the offset of the field at fault. A message has 35 fixed bytes and 7 more
 * for each candidate.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "NetAddress.h"
#include "RoomMessage.h"

namespace {

using bw::RoomCandidate;
using bw::RoomMessage;
using Bytes = std::vector<uint8_t>;
using Token = std::array<uint8_t, RoomMessage::TOKEN_SIZE>;

// Takes the first operand by value and returns it grown, so a chain of + builds a message field by
// field without changing the named pieces it starts from.
Bytes operator+(Bytes first, const Bytes &second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

Bytes repeated(size_t count, int value) { return Bytes(count, static_cast<uint8_t>(value)); }

Token tokenOf(uint8_t fill) {
  Token token;
  token.fill(fill);
  return token;
}

RoomCandidate candidate(RoomCandidate::Kind kind, const std::string &text) {
  RoomCandidate made;
  made.kind = kind;
  EXPECT_TRUE(bw::parseNetAddress(text, made.address)) << text;
  return made;
}

// Each token is one byte repeated 16 times, so a mix-up of the two shows at once. A peer_token of
// 0 gives the zero token that an offer has to carry.
RoomMessage message(RoomMessage::Type type, uint8_t token, uint8_t peer_token,
                    std::vector<RoomCandidate> candidates) {
  RoomMessage made;
  made.type = type;
  made.token = tokenOf(token);
  made.peer_token = tokenOf(peer_token);
  made.candidates = std::move(candidates);
  return made;
}

// Compares field by field so that a failure names the field that differs.
void expectSame(const RoomMessage &actual, const RoomMessage &expected) {
  EXPECT_EQ(actual.type, expected.type);
  EXPECT_EQ(actual.token, expected.token);
  EXPECT_EQ(actual.peer_token, expected.peer_token);
  EXPECT_EQ(actual.candidates, expected.candidates);
}

bool decode(const Bytes &data, RoomMessage &decoded, std::string &error) {
  return bw::decodeRoomMessage(data.data(), data.size(), decoded, error);
}

struct Named {
  const char *name;
  RoomMessage message;
};

/// The most candidates, of every kind, at the ends of the ranges that are kept.
std::vector<RoomCandidate> fullList() {
  return {candidate(RoomCandidate::LOCAL, "192.168.1.20:27315"),
          candidate(RoomCandidate::LOCAL, "127.0.0.1:1"),
          candidate(RoomCandidate::MAPPED, "1.0.0.0:65535"),
          candidate(RoomCandidate::REFLEXIVE, "223.255.255.255:40000"),
          candidate(RoomCandidate::REFLEXIVE, "203.0.113.9:27315"),
          candidate(RoomCandidate::RELAYED, "198.51.100.3:49152"),
          candidate(RoomCandidate::RELAYED, "198.51.100.3:49152"),
          candidate(RoomCandidate::LOCAL, "10.255.0.1:2")};
}

TEST(RoomMessage, EveryMessageReadsBackAsItWasWritten) {
  const Named cases[] = {
      {"offer without candidates", message(RoomMessage::OFFER, 0x11, 0, {})},
      {"offer with the most", message(RoomMessage::OFFER, 0xa5, 0, fullList())},
      {"answer", message(RoomMessage::ANSWER, 0x22, 0x11,
                         {candidate(RoomCandidate::LOCAL, "10.0.0.2:4000")})},
      {"answer with the most", message(RoomMessage::ANSWER, 0xff, 0x01, fullList())},
      {"full", message(RoomMessage::FULL, 0x11, 0x22, {})},
      {"full, zero tokens", message(RoomMessage::FULL, 0, 0, {})},
  };
  // One message takes every decode, so nothing of an earlier one may be left.
  RoomMessage decoded;
  // The order of the cases matters for this: a full list is followed by a single candidate and
  // later by none, so a list that was added to and not replaced would show.
  for (const Named &c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes encoded = bw::encodeRoomMessage(c.message);
    ASSERT_FALSE(encoded.empty());
    EXPECT_LE(encoded.size(), RoomMessage::MAX_SIZE);
    // A successful decode has to clear the error as well, hence the old text in it.
    std::string error = "stale";
    ASSERT_TRUE(decode(encoded, decoded, error)) << error;
    EXPECT_EQ(error, "");
    expectSame(decoded, c.message);
  }
  // The second case has eight candidates: 35 + 8 * 7 = 91 bytes, which must be exactly MAX_SIZE.
  EXPECT_EQ(bw::encodeRoomMessage(cases[1].message).size(), RoomMessage::MAX_SIZE);
}

TEST(RoomMessage, BytesFollowTheLayout) {
  // The ports are chosen to show the byte order: 27315 is 0x6AB3 and goes out as 6a b3, 258 is
  // 0x0102 and goes out as 1, 2. With its two candidates the message takes 35 + 14 = 49 bytes.
  const RoomMessage answer = message(RoomMessage::ANSWER, 0x22, 0x11,
                                     {candidate(RoomCandidate::REFLEXIVE, "203.0.113.9:27315"),
                                      candidate(RoomCandidate::LOCAL, "10.0.0.2:258")});
  // Version, type, token, peer token, count; each candidate its kind, then its address and
  // port big-endian.
  const Bytes expected = Bytes{1, 2} + repeated(16, 0x22) + repeated(16, 0x11) +
                         Bytes{2, 3, 203, 0, 113, 9, 0x6a, 0xb3, 1, 10, 0, 0, 2, 1, 2};
  EXPECT_EQ(bw::encodeRoomMessage(answer), expected);
}

TEST(RoomMessage, MessagesTheOtherSideWouldRefuseAreNotEncoded) {
  // The ninth candidate is valid in itself, so the count is the one reason to refuse the list.
  std::vector<RoomCandidate> too_many = fullList();
  too_many.push_back(candidate(RoomCandidate::LOCAL, "10.0.0.9:9"));
  const Named cases[] = {
      {"type 0", message(static_cast<RoomMessage::Type>(0), 1, 0, {})},
      {"type 4", message(static_cast<RoomMessage::Type>(4), 1, 0, {})},
      {"nine candidates", message(RoomMessage::OFFER, 1, 0, too_many)},
      {"kind 0", message(RoomMessage::OFFER, 1, 0,
                         {candidate(static_cast<RoomCandidate::Kind>(0), "10.0.0.1:9")})},
      {"kind 5", message(RoomMessage::ANSWER, 1, 2,
                         {candidate(static_cast<RoomCandidate::Kind>(5), "10.0.0.1:9")})},
      {"port 0",
       message(RoomMessage::OFFER, 1, 0, {candidate(RoomCandidate::LOCAL, "10.0.0.1:0")})},
      {"0.0.0.0",
       message(RoomMessage::OFFER, 1, 0, {candidate(RoomCandidate::LOCAL, "0.0.0.0:9")})},
      {"multicast",
       message(RoomMessage::OFFER, 1, 0, {candidate(RoomCandidate::LOCAL, "224.0.0.1:9")})},
      {"broadcast",
       message(RoomMessage::OFFER, 1, 0, {candidate(RoomCandidate::LOCAL, "255.255.255.255:9")})},
      {"a peer token in an offer", message(RoomMessage::OFFER, 1, 2, {})},
      {"candidates in a full room's message",
       message(RoomMessage::FULL, 1, 2, {candidate(RoomCandidate::LOCAL, "10.0.0.1:9")})},
  };
  for (const Named &c : cases) {
    SCOPED_TRACE(c.name);
    // Empty bytes can stand for a refusal because a valid message is never shorter than its 35
    // fixed bytes.
    EXPECT_TRUE(bw::encodeRoomMessage(c.message).empty());
  }
}

TEST(RoomMessage, MalformedMessagesAreRefusedWithTheReasonAndTheByte) {
  struct Case {
    const char *name;
    Bytes data;
    std::string reason;
  };
  const Bytes tokens = repeated(16, 0x22) + repeated(16, 0x11);
  // Both offer and answer stop just before the count: 2 + 16 + 16 = 34 bytes, so whatever a case
  // appends begins with the count at byte 34.
  const Bytes offer = Bytes{1, 1} + repeated(16, 0x22) + repeated(16, 0);
  const Bytes answer = Bytes{1, 2} + tokens;
  // With the count of 1 in place, the first candidate's kind is at byte 35, its address at 36 and
  // its port at 40.
  const Bytes one = answer + Bytes{1};
  const Bytes local = {1, 10, 0, 0, 2, 0x0f, 0xa0};
  // A cut field is reported at its first byte, not where the data ends: 15 bytes of the token
  // still give byte 2. The size is checked before the content, so 34 + 1 + 57 = 92 bytes are too
  // large and not "trailing". The count is checked before any candidate is read, so nine is
  // refused as out of range although the bytes for nine are not there.
  const Case cases[] = {
      {"empty", {}, "truncated at byte 0"},
      {"too large", answer + Bytes{8} + repeated(size_t{8} * 7 + 1, 1), "too large (92 bytes)"},
      {"version 0", Bytes{0, 1} + tokens + Bytes{0},
       "format version 0 (this program reads 1) at byte 0"},
      {"version 2", Bytes{2, 1} + tokens + Bytes{0},
       "format version 2 (this program reads 1) at byte 0"},
      {"no type", {1}, "truncated at byte 1"},
      {"type 0", Bytes{1, 0} + tokens + Bytes{0}, "unknown message type 0 at byte 1"},
      {"type 4", Bytes{1, 4} + tokens + Bytes{0}, "unknown message type 4 at byte 1"},
      {"cut in the token", Bytes{1, 2} + repeated(15, 0x22), "truncated at byte 2"},
      {"cut in the peer token", Bytes{1, 2} + repeated(31, 0x22), "truncated at byte 18"},
      {"no count", answer, "truncated at byte 34"},
      {"a peer token in an offer", Bytes{1, 1} + tokens + Bytes{0},
       "a peer token in an offer at byte 18"},
      {"count nine", answer + Bytes{9} + repeated(7, 1),
       "candidate count 9 out of range at byte 34"},
      {"count 255", answer + Bytes{255}, "candidate count 255 out of range at byte 34"},
      {"candidates in a full room's message", Bytes{1, 3} + tokens + Bytes{1} + local,
       "candidates in a full room's message at byte 34"},
      {"candidate missing", answer + Bytes{2} + local, "truncated at byte 42"},
      {"kind 0", one + Bytes{0, 10, 0, 0, 2, 0, 9}, "candidate kind 0 out of range at byte 35"},
      {"kind 5", one + Bytes{5, 10, 0, 0, 2, 0, 9}, "candidate kind 5 out of range at byte 35"},
      {"cut in the address", one + Bytes{1, 10, 0}, "truncated at byte 36"},
      {"address 0.1.2.3", one + Bytes{1, 0, 1, 2, 3, 0, 9},
       "candidate address 0.1.2.3 out of range at byte 36"},
      {"multicast address", one + Bytes{1, 239, 1, 2, 3, 0, 9},
       "candidate address 239.1.2.3 out of range at byte 36"},
      {"broadcast address", one + Bytes{1, 255, 255, 255, 255, 0, 9},
       "candidate address 255.255.255.255 out of range at byte 36"},
      {"cut in the port", one + Bytes{1, 10, 0, 0, 2, 0}, "truncated at byte 40"},
      {"port 0", one + Bytes{1, 10, 0, 0, 2, 0, 0}, "candidate port 0 at byte 40"},
      {"second candidate's port 0", answer + Bytes{2} + local + Bytes{4, 10, 0, 0, 3, 0, 0},
       "candidate port 0 at byte 47"},
      {"trailing after an offer", offer + Bytes{0, 0}, "trailing bytes at byte 35"},
      {"trailing after a candidate", one + local + Bytes{7}, "trailing bytes at byte 42"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // What an earlier decode left is wiped, not mixed with the refused message.
    RoomMessage decoded = message(RoomMessage::ANSWER, 9, 9, fullList());
    std::string error = "stale";
    EXPECT_FALSE(decode(c.data, decoded, error));
    EXPECT_EQ(error, c.reason);
    // After a refusal every field is back at its default, so a caller that misses the result finds
    // no candidates to use.
    expectSame(decoded, RoomMessage());
  }
  RoomMessage decoded;
  std::string error;
  // A null pointer has a reason of its own, apart from the "truncated" that an empty message gets.
  EXPECT_FALSE(bw::decodeRoomMessage(nullptr, 10, decoded, error));
  EXPECT_EQ(error, "no data");
}

}  // namespace
