/*
 * Checks the encoding and decoding of STUN and TURN messages and of TURN's ChannelData frames. The
 * published samples tie the decoder, the integrity check and the encoder to the standard; after
 * that, messages built here are written and read back, or spoiled to see them refused. decodeStun
 * comes first and records where the integrity lies, and verifyStunIntegrity then needs that
 * message together with the same bytes and the key. Further tests hold the encoder to the
 * decoder's limits and tell the two kinds of datagram from each other and from other traffic.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "StunMessage.h"

namespace {

using Bytes = std::vector<uint8_t>;

/// Bytes written in hex, two digits each, spaces anywhere.
Bytes hex(const std::string &text) {
  // The text is split at white space and each piece gives one byte. That is why the pieces of the
  // long literals below end in a space: it keeps the pairs at a joint apart.
  Bytes bytes;
  std::istringstream in(text);
  for (std::string pair; in >> pair;)
    bytes.push_back(static_cast<uint8_t>(std::stoul(pair, nullptr, 16)));
  return bytes;
}

Bytes textBytes(const std::string &text) { return Bytes(text.begin(), text.end()); }

// The published sample messages of the protocol, byte for byte: a request with short-term
// credentials, an IPv4 response, and a request with long-term credentials.
const Bytes SAMPLE_REQUEST =
    hex("00 01 00 58 21 12 a4 42 b7 e7 a7 01 bc 34 d6 86 fa 87 df ae 80 22 00 10 53 54 55 4e "
        "20 74 65 73 74 20 63 6c 69 65 6e 74 00 24 00 04 6e 00 01 ff 80 29 00 08 93 2f f9 b1 "
        "51 26 3b 36 00 06 00 09 65 76 74 6a 3a 68 36 76 59 20 20 20 00 08 00 14 9a ea a7 0c "
        "bf d8 cb 56 78 1e f2 b5 b2 d3 f2 49 c1 b5 71 a2 80 28 00 04 e5 7a 3b cf");
const Bytes SAMPLE_RESPONSE =
    hex("01 01 00 3c 21 12 a4 42 b7 e7 a7 01 bc 34 d6 86 fa 87 df ae 80 22 00 0b 74 65 73 74 "
        "20 76 65 63 74 6f 72 20 00 20 00 08 00 01 a1 47 e1 12 a6 43 00 08 00 14 2b 91 f5 99 "
        "fd 9e 90 c3 8c 74 89 f9 2a f9 ba 53 f0 6b e7 d7 80 28 00 04 c0 7d 4c 96");
// 20 bytes of header and 0x60 = 96 bytes of attributes. It is padded with zeros and has no
// fingerprint, so the encoder can be asked for exactly these bytes; the samples above pad with
// spaces.
const Bytes SAMPLE_LONG_TERM_REQUEST =
    hex("00 01 00 60 21 12 a4 42 78 ad 34 33 c6 ad 72 c0 29 da 41 2e 00 06 00 12 e3 83 9e e3 "
        "83 88 e3 83 aa e3 83 83 e3 82 af e3 82 b9 00 00 00 15 00 1c 66 2f 2f 34 39 39 6b 39 "
        "35 34 64 36 4f 4c 33 34 6f 4c 39 46 53 54 76 79 36 34 73 41 00 14 00 0b 65 78 61 6d "
        "70 6c 65 2e 6f 72 67 00 00 08 00 14 f6 70 24 65 6d d6 4a 3e 02 b8 e0 71 2e 85 c9 a2 "
        "8c a8 96 66");
// With short-term credentials the key is the password's own bytes, while the long-term key is
// worked out from user name, realm and password.
const Bytes SHORT_TERM_KEY = textBytes("VOkJxbRl1RmTxUk/WvJxBt");
// The sample's user name in UTF-8, and its password as prepared for the key.
const std::string SAMPLE_USER =
    "\xe3\x83\x9e\xe3\x83\x88\xe3\x83\xaa\xe3\x83\x83\xe3\x82\xaf\xe3\x82\xb9";
const std::string SAMPLE_REALM = "example.org";
const std::string SAMPLE_NONCE = "f//499k954d6OL34oL9FSTvy64sA";
const std::string SAMPLE_PASSWORD = "TheMatrIX";

bw::NetAddress address(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint16_t port) {
  return bw::NetAddress{(static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(b) << 16) |
                            (static_cast<uint32_t>(c) << 8) | d,
                        port};
}

// The transaction id is bytes 8 to 19 of the header, after type, length and cookie. The message
// must hold a full 20-byte header.
std::array<uint8_t, 12> transactionOf(const Bytes &message) {
  std::array<uint8_t, 12> transaction{};
  std::copy(message.begin() + 8, message.begin() + 20, transaction.begin());
  return transaction;
}

/// An attribute as it goes on the wire: type, length (the value's unless told), value, and
/// zero padding to four bytes.
Bytes attribute(uint16_t type, const Bytes &value, int declared_length = -1) {
  // A told length goes into the header as it is while the value keeps its real size, which is how
  // the tests make an attribute that claims more bytes than it has.
  const size_t length = declared_length < 0 ? value.size() : static_cast<size_t>(declared_length);
  Bytes bytes = {static_cast<uint8_t>(type >> 8), static_cast<uint8_t>(type),
                 static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
  bytes.insert(bytes.end(), value.begin(), value.end());
  // Rounds up to the next multiple of four: 4 bytes of header and a value of 11 make 15, padded to
  // 16. The length field still says 11, as padding is not counted.
  bytes.resize((bytes.size() + 3) & ~size_t{3}, 0);
  return bytes;
}

/// A Binding success response holding these attributes, its length filled in.
Bytes response(const std::vector<Bytes> &attributes) {
  Bytes bytes = hex("01 01 00 00 21 12 a4 42 01 02 03 04 05 06 07 08 09 0a 0b 0c");
  for (const Bytes &one : attributes) bytes.insert(bytes.end(), one.begin(), one.end());
  // The length field leaves out the 20-byte header: with MAPPED alone the message has 32 bytes and
  // the field says 12.
  const size_t length = bytes.size() - bw::stun::HEADER_SIZE;
  bytes[2] = static_cast<uint8_t>(length >> 8);
  bytes[3] = static_cast<uint8_t>(length);
  return bytes;
}

// The address as the sample response carries it, masked with the cookie. Several tests use it as a
// valid attribute of 12 bytes in all.
const Bytes MAPPED = attribute(0x0020, hex("00 01 a1 47 e1 12 a6 43"));

}  // namespace

TEST(StunMessage, TheSampleMessagesDecodeAndTheirIntegrityChecksOnlyWithTheirKeys) {
  const Bytes long_term_key = bw::stunLongTermKey(SAMPLE_USER, SAMPLE_REALM, SAMPLE_PASSWORD);
  // The bytes are held by reference, which works because the samples are constants that outlive
  // the test.
  struct Case {
    const char *name;
    const Bytes &bytes;
    Bytes key;
    std::function<void(const bw::StunMessage &)> check;
  };
  const std::vector<Case> cases = {
      {"request with short-term credentials", SAMPLE_REQUEST, SHORT_TERM_KEY,
       [](const bw::StunMessage &message) {
         EXPECT_EQ(message.method, bw::StunMessage::BINDING);
         EXPECT_EQ(message.message_class, bw::StunMessage::REQUEST);
         // The name is 9 bytes padded to 12. The decoder must go by the length field and not look
         // at what the padding holds.
         EXPECT_EQ(message.username, "evtj:h6vY") << "its padding is spaces, not zeros";
         EXPECT_TRUE(message.fingerprint);
         // PRIORITY must be understood and is not; SOFTWARE and ICE-CONTROLLED need not be.
         EXPECT_EQ(message.unknown_required, std::vector<uint16_t>{0x0024});
       }},
      {"IPv4 response", SAMPLE_RESPONSE, SHORT_TERM_KEY,
       [](const bw::StunMessage &message) {
         EXPECT_EQ(message.message_class, bw::StunMessage::SUCCESS);
         // Port and address are masked with the cookie 0x2112A442: 0xA147 ^ 0x2112 = 0x8055 =
         // 32853, and 0xE112A643 ^ 0x2112A442 = 0xC0000201, which is 192.0.2.1.
         EXPECT_EQ(message.mapped, address(192, 0, 2, 1, 32853));
         EXPECT_TRUE(message.fingerprint);
         EXPECT_TRUE(message.unknown_required.empty());
       }},
      {"request with long-term credentials", SAMPLE_LONG_TERM_REQUEST, long_term_key,
       [](const bw::StunMessage &message) {
         EXPECT_EQ(message.username, SAMPLE_USER);
         EXPECT_EQ(message.nonce, SAMPLE_NONCE);
         EXPECT_EQ(message.realm, SAMPLE_REALM);
         EXPECT_FALSE(message.fingerprint);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    bw::StunMessage message;
    std::string error;
    ASSERT_TRUE(bw::decodeStun(c.bytes.data(), c.bytes.size(), message, error)) << error;
    EXPECT_EQ(message.transaction, transactionOf(c.bytes));
    c.check(message);
    // An offset of 0 means that the message has no integrity; a real one cannot be 0, as the
    // header comes first.
    ASSERT_NE(message.integrity_at, 0u);
    EXPECT_TRUE(bw::verifyStunIntegrity(c.bytes.data(), c.bytes.size(), message, c.key));
    Bytes wrong_key = c.key;
    // One bit of the key is enough to fail the check, and an empty key must fail it too.
    wrong_key.back() ^= 1;
    EXPECT_FALSE(bw::verifyStunIntegrity(c.bytes.data(), c.bytes.size(), message, wrong_key));
    EXPECT_FALSE(bw::verifyStunIntegrity(c.bytes.data(), c.bytes.size(), message, {}));
  }
}

TEST(StunMessage, EncodesTheSampleLongTermRequestByteForByte) {
  // Method and class are not set, so this also fixes their defaults as a Binding request, type
  // 0x0001. The encoder has its own attribute order, user name, nonce, realm and then the
  // integrity, and the comparison would fail if it changed.
  bw::StunMessage request;
  request.transaction = transactionOf(SAMPLE_LONG_TERM_REQUEST);
  request.username = SAMPLE_USER;
  request.nonce = SAMPLE_NONCE;
  request.realm = SAMPLE_REALM;
  EXPECT_EQ(
      bw::encodeStun(request, bw::stunLongTermKey(SAMPLE_USER, SAMPLE_REALM, SAMPLE_PASSWORD)),
      SAMPLE_LONG_TERM_REQUEST);
}

TEST(StunMessage, EveryChangedBitOfAMessageIsCaught) {
  // With a fingerprint, the decoder itself refuses any change it covers; without one, a change
  // before MESSAGE-INTEGRITY either breaks the message or fails the integrity check.
  bw::StunMessage plain;
  std::string error;
  ASSERT_TRUE(bw::decodeStun(SAMPLE_LONG_TERM_REQUEST.data(), SAMPLE_LONG_TERM_REQUEST.size(),
                             plain, error));
  const Bytes key = bw::stunLongTermKey(SAMPLE_USER, SAMPLE_REALM, SAMPLE_PASSWORD);
  // Covers all 80 bytes, the header and the two checks included. A decode that still succeeds is
  // accepted only if the message no longer claims a fingerprint.
  for (size_t bit = 0; bit < SAMPLE_RESPONSE.size() * 8; bit++) {
    Bytes changed = SAMPLE_RESPONSE;
    changed[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
    bw::StunMessage message;
    // A changed type makes the fingerprint an unknown attribute, which is ignored after the
    // integrity: the message no longer claims one.
    if (!bw::decodeStun(changed.data(), changed.size(), message, error)) continue;
    EXPECT_FALSE(message.fingerprint) << "bit " << bit << " of the response";
  }
  // The undamaged decode is needed for its integrity_at, which bounds the loop to what the
  // integrity covers.
  for (size_t bit = 0; bit < plain.integrity_at * 8; bit++) {
    Bytes changed = SAMPLE_LONG_TERM_REQUEST;
    changed[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
    bw::StunMessage message;
    // A change that already breaks the message counts as caught; just the ones that still decode
    // need the integrity check to refuse them.
    if (!bw::decodeStun(changed.data(), changed.size(), message, error)) continue;
    EXPECT_FALSE(bw::verifyStunIntegrity(changed.data(), changed.size(), message, key))
        << "bit " << bit << " of the request";
  }
}

TEST(StunMessage, EachKindOfMessageReadsBackAsItWasWritten) {
  const Bytes payload = textBytes("a datagram of the game");
  const Bytes key = bw::stunLongTermKey("brimwick", "realm", "secret");
  struct Case {
    const char *name;
    bw::StunMessage message;
    Bytes key;
  };
  std::vector<Case> cases;
  // Sets what the cases have in common and then lets fill add its own fields. An empty key means
  // that the message is encoded without integrity.
  const auto add = [&cases](const char *name, bw::StunMessage::Method method,
                            bw::StunMessage::Class message_class, const Bytes &case_key,
                            const std::function<void(bw::StunMessage &)> &fill) {
    bw::StunMessage message;
    message.method = method;
    message.message_class = message_class;
    for (size_t i = 0; i < message.transaction.size(); i++) {
      // Uses the number of cases added so far, so each message has its own id: the first starts at
      // 0xA0, the second at 0xA1. The bytes also rise within an id, so a shifted copy would show.
      message.transaction[i] = static_cast<uint8_t>(0xA0 + i + cases.size());
    }
    fill(message);
    cases.push_back({name, message, case_key});
  };
  using M = bw::StunMessage;
  add("binding request", M::BINDING, M::REQUEST, {}, [](M &) {});
  add("binding success", M::BINDING, M::SUCCESS, {},
      [](M &m) { m.mapped = address(203, 0, 113, 9, 40000); });
  // The one case with both integrity and fingerprint. The fingerprint follows the integrity and is
  // counted in the header's length, but the integrity is taken with a length that ends at itself,
  // so the check must allow for the difference.
  add("allocation with credentials and fingerprint", M::ALLOCATE, M::REQUEST, key, [](M &m) {
    m.requested_transport = bw::stun::UDP;
    m.username = "brimwick";
    m.realm = "realm";
    m.nonce = "a nonce";
    m.fingerprint = true;
  });
  add("allocation success", M::ALLOCATE, M::SUCCESS, key, [](M &m) {
    m.relayed = address(198, 51, 100, 7, 50123);
    m.mapped = address(203, 0, 113, 9, 40000);
    m.lifetime = 600;
  });
  // A challenge carries realm and nonce but no integrity, since the client needs these two before
  // it can work out a key.
  add("challenge", M::ALLOCATE, M::ERROR, {}, [](M &m) {
    m.error_code = 401;
    m.error_reason = "Unauthorized";
    m.realm = "realm";
    m.nonce = "n";
  });
  // 699 is the highest code accepted, and a missing reason must read back as an empty one.
  add("error without a reason", M::REFRESH, M::ERROR, {}, [](M &m) { m.error_code = 699; });
  // In TURN a refresh with a lifetime of 0 gives up the allocation, so zero is a value to be
  // carried and not the lack of one.
  add("release", M::REFRESH, M::REQUEST, key, [](M &m) { m.lifetime = 0; });
  // A TURN permission is for an address whatever the port, so a peer with port 0 has to be
  // encodable.
  add("permission", M::CREATE_PERMISSION, M::REQUEST, key,
      [](M &m) { m.peer = address(192, 0, 2, 200, 0); });
  // Both numbers are the highest allowed, the last channel and port 65535.
  add("channel", M::CHANNEL_BIND, M::REQUEST, key, [](M &m) {
    m.channel = bw::stun::LAST_CHANNEL;
    m.peer = address(192, 0, 2, 200, 65535);
  });
  // The message just points at the data, so payload must live until the case has been encoded in
  // the loop below.
  add("send", M::SEND, M::INDICATION, {}, [&payload](M &m) {
    m.peer = address(10, 0, 0, 1, 1);
    m.has_data = true;
    m.data = payload.data();
    m.data_size = payload.size();
  });
  // The data pointer stays null and the size 0, but has_data is set: an empty DATA attribute is
  // not the same as none.
  add("empty data", M::DATA, M::INDICATION, {}, [](M &m) {
    m.peer = address(10, 0, 0, 1, 1);
    m.has_data = true;
  });
  // 0xFFF sets all 12 bits of the method, which the type field interleaves with the two class
  // bits. The decoder must hand on a method it does not know instead of refusing it.
  add("unknown method", static_cast<M::Method>(0xFFF), M::INDICATION, {}, [](M &) {});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes bytes = bw::encodeStun(c.message, c.key);
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(bw::looksLikeStun(bytes.data(), bytes.size()));
    bw::StunMessage decoded;
    std::string error;
    ASSERT_TRUE(bw::decodeStun(bytes.data(), bytes.size(), decoded, error)) << error;
    // The decoder sees the encoded bytes alone, so for data this has to compare content: the two
    // pointers cannot be equal.
    EXPECT_TRUE(decoded.sameAs(c.message));
    // There is integrity exactly when a key was given.
    EXPECT_EQ(decoded.integrity_at != 0, !c.key.empty());
    if (!c.key.empty()) {
      EXPECT_TRUE(bw::verifyStunIntegrity(bytes.data(), bytes.size(), decoded, c.key));
    }
  }
}

TEST(StunMessage, UnknownAttributesRepeatsAndWhatFollowsTheIntegrityAreHandledAsTheRulesSay) {
  const Bytes key = textBytes("key");
  // The integrity here is 20 zero bytes, so the message decodes but fails verification below:
  // decoding checks the integrity's size and place, not its value.
  Bytes bytes =
      response({attribute(0x8022, textBytes("software")), attribute(0x7FFF, hex("01 02")),
                attribute(0x000D, hex("00 00 02 58")), attribute(0x000D, hex("00 00 00 1e")),
                attribute(0x0024, hex("00 00 00 01")),
                attribute(0x0001, hex("00 01 00 50 7f 00 00 01")), attribute(0x0008, Bytes(20, 0)),
                attribute(0x0006, textBytes("ignored")), attribute(0x0024, hex("00 00 00 01"))});
  // The integrity over the bytes before it, with the length counting only up to it.
  bw::StunMessage message;
  std::string error;
  ASSERT_TRUE(bw::decodeStun(bytes.data(), bytes.size(), message, error)) << error;
  // 0x258 is 600 and the repeat's 0x1E is 30, so it is clear which of the two was kept.
  EXPECT_EQ(message.lifetime, 600u) << "the first of a repeated attribute counts";
  // Types below 0x8000 have to be understood, so 0x7FFF is listed and 0x8022 is not. The old
  // address type 0x0001 is below the limit too but is not listed: the decoder knows it and merely
  // takes no address from it.
  EXPECT_EQ(message.unknown_required, (std::vector<uint16_t>{0x7FFF, 0x0024}))
      << "in order; the one after the integrity is ignored";
  EXPECT_TRUE(message.username.empty()) << "what follows the integrity is ignored";
  EXPECT_FALSE(message.mapped) << "the older address form is not the masked one";
  EXPECT_FALSE(bw::verifyStunIntegrity(bytes.data(), bytes.size(), message, key));

  bw::StunMessage signed_message;
  signed_message.message_class = bw::StunMessage::SUCCESS;
  signed_message.lifetime = 600;
  Bytes signed_bytes = bw::encodeStun(signed_message, key);
  const Bytes after = attribute(0x0006, textBytes("appended"));
  signed_bytes.insert(signed_bytes.end(), after.begin(), after.end());
  // The length has to take in the added attribute, or the decoder would refuse the message for its
  // size. The message stays under 256 bytes, so the low byte is enough: 20 + 8 + 24 + 12 = 64
  // bytes, length 44.
  signed_bytes[3] = static_cast<uint8_t>(signed_bytes.size() - bw::stun::HEADER_SIZE);
  ASSERT_TRUE(bw::decodeStun(signed_bytes.data(), signed_bytes.size(), message, error)) << error;
  EXPECT_TRUE(bw::verifyStunIntegrity(signed_bytes.data(), signed_bytes.size(), message, key))
      << "an attribute appended after the integrity does not change what it covers";
  EXPECT_TRUE(message.username.empty());
}

TEST(StunMessage, HostileBytesAreRefusedWithTheirReasons) {
  struct Case {
    const char *name;
    Bytes bytes;
    std::string error;
  };
  // Each spoiled copy starts from a valid message of 32 bytes with length 12, so one thing alone
  // is wrong with it.
  Bytes bad_bits = response({MAPPED});
  bad_bits[0] |= 0x80;
  Bytes bad_cookie = response({MAPPED});
  bad_cookie[7] ^= 1;
  Bytes odd_length = response({MAPPED});
  // 10 is not a multiple of four, while the 16 used next is one, so that the second copy gets past
  // this check and fails on the bytes that are really there.
  odd_length[3] = 10;
  Bytes long_length = response({MAPPED});
  long_length[3] = 16;
  Bytes trailing = response({MAPPED});
  trailing.resize(trailing.size() + 4, 0);
  // A header and a fingerprint, 20 + 8 = 28 bytes. The lambda is called on the spot because the
  // flag has to be set before the message is passed on.
  Bytes with_fingerprint = bw::encodeStun([] {
    bw::StunMessage message;
    message.fingerprint = true;
    return message;
  }());
  Bytes wrong_fingerprint = with_fingerprint;
  wrong_fingerprint.back() ^= 1;
  Bytes after_fingerprint = with_fingerprint;
  after_fingerprint.insert(after_fingerprint.end(), MAPPED.begin(), MAPPED.end());
  // The length is brought up to the 20 bytes that now follow the header; otherwise the message
  // would be refused for its length before the attribute order came into it.
  after_fingerprint[3] = static_cast<uint8_t>(after_fingerprint.size() - 20);
  // Family 2 with a 16-byte address. Its 20 bytes are the wrong size as well, but the refusal has
  // to name the family, which tells the reader more.
  const Bytes v6 = hex("00 02 a1 47 01 13 a9 fa a5 d3 f1 79 bc 25 f4 b5 be d2 b9 d9");

  // Limits are tried one step past their end: 513 for 512, 764 for 763, channels 0x3FFF and
  // 0x5000. An error code is class times 100 plus number, so number 100 is refused. In the long
  // reason each byte is 4, which makes a valid code 404 and leaves 768 - 4 = 764 bytes of text.
  // The length 0xFFFF would wrap if it were added up in 16 bits.
  const std::vector<Case> cases = {
      {"nothing", {}, "shorter than a header"},
      {"a header cut short", Bytes(SAMPLE_RESPONSE.begin(), SAMPLE_RESPONSE.begin() + 19),
       "shorter than a header"},
      {"too large", response({attribute(0x0013, Bytes(4080, 0))}), "too large"},
      {"first bits set", bad_bits, "first two bits not zero"},
      {"no cookie", bad_cookie, "no magic cookie"},
      {"length not in fours", odd_length, "length 10 not a multiple of 4"},
      {"length past the datagram", long_length, "length 16 but 12 bytes after the header"},
      {"bytes after the message", trailing, "length 12 but 16 bytes after the header"},
      {"attribute past the message", response({attribute(0x0020, Bytes(8, 0), 9)}),
       "attribute 0x0020 of 9 bytes runs past the message"},
      {"attribute of the largest length", response({attribute(0x8022, Bytes(8, 0), 0xFFFF)}),
       "attribute 0x8022 of 65535 bytes runs past the message"},
      {"short address", response({attribute(0x0020, hex("00 01 a1 47"))}),
       "XOR-MAPPED-ADDRESS of 4 bytes, not 8"},
      {"IPv6 address", response({attribute(0x0016, v6)}),
       "XOR-RELAYED-ADDRESS is an IPv6 address: only IPv4 is supported"},
      {"unknown family", response({attribute(0x0012, hex("00 03 a1 47 e1 12 a6 43"))}),
       "XOR-PEER-ADDRESS of unknown address family 3"},
      {"long lifetime", response({attribute(0x000D, Bytes(8, 0))}), "LIFETIME of 8 bytes, not 4"},
      {"short transport", response({attribute(0x0019, Bytes(1, 17))}),
       "REQUESTED-TRANSPORT of 1 bytes, not 4"},
      {"channel too low", response({attribute(0x000C, hex("3f ff 00 00"))}),
       "CHANNEL-NUMBER 0x3FFF out of range"},
      {"channel too high", response({attribute(0x000C, hex("50 00 00 00"))}),
       "CHANNEL-NUMBER 0x5000 out of range"},
      {"long user name", response({attribute(0x0006, Bytes(513, 'u'))}),
       "USERNAME of 513 bytes, over 512"},
      {"long realm", response({attribute(0x0014, Bytes(764, 'r'))}),
       "REALM of 764 bytes, over 763"},
      {"long nonce", response({attribute(0x0015, Bytes(764, 'n'))}),
       "NONCE of 764 bytes, over 763"},
      {"short error", response({attribute(0x0009, hex("00 00"))}),
       "ERROR-CODE of 2 bytes, under 4"},
      {"error class 2", response({attribute(0x0009, hex("00 00 02 00"))}),
       "ERROR-CODE class 2 number 0 out of range"},
      {"error class 7", response({attribute(0x0009, hex("00 00 07 00"))}),
       "ERROR-CODE class 7 number 0 out of range"},
      {"error number 100", response({attribute(0x0009, hex("00 00 04 64"))}),
       "ERROR-CODE class 4 number 100 out of range"},
      {"long reason", response({attribute(0x0009, Bytes(768, 4))}),
       "ERROR-CODE reason of 764 bytes, over 763"},
      {"short integrity", response({attribute(0x0008, Bytes(16, 0))}),
       "MESSAGE-INTEGRITY of 16 bytes, not 20"},
      {"long fingerprint", response({attribute(0x8028, Bytes(8, 0))}),
       "FINGERPRINT of 8 bytes, not 4"},
      {"wrong fingerprint", wrong_fingerprint, "FINGERPRINT does not match"},
      {"attribute after the fingerprint", after_fingerprint, "FINGERPRINT not the last attribute"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    bw::StunMessage message;
    // Put in before the call, so that finding it empty shows that a refusal resets the message.
    message.username = "stale";
    std::string error;
    EXPECT_FALSE(bw::decodeStun(c.bytes.data(), c.bytes.size(), message, error));
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(message.username.empty()) << "a refused message leaves nothing behind";
  }
  bw::StunMessage message;
  std::string error;
  EXPECT_FALSE(bw::decodeStun(nullptr, 20, message, error));
  EXPECT_EQ(error, "no data");
}

TEST(StunMessage, TheEncoderRefusesWhatTheDecoderWould) {
  const Bytes big(bw::stun::MAX_DATAGRAM_SIZE, 0);
  struct Case {
    const char *name;
    // Changes a fresh default message, which could be encoded if it were left alone.
    std::function<void(bw::StunMessage &)> spoil;
  };
  const std::vector<Case> cases = {
      {"long user name", [](bw::StunMessage &m) { m.username.assign(513, 'u'); }},
      {"long realm", [](bw::StunMessage &m) { m.realm.assign(764, 'r'); }},
      {"long nonce", [](bw::StunMessage &m) { m.nonce.assign(764, 'n'); }},
      {"long reason",
       [](bw::StunMessage &m) {
         // A valid code, so that the reason's length is what gets refused.
         m.error_code = 400;
         m.error_reason.assign(764, 'x');
       }},
      {"error code 299", [](bw::StunMessage &m) { m.error_code = 299; }},
      {"error code 700", [](bw::StunMessage &m) { m.error_code = 700; }},
      {"channel too low", [](bw::StunMessage &m) { m.channel = 0x3FFF; }},
      {"channel too high", [](bw::StunMessage &m) { m.channel = 0x5000; }},
      {"method of 13 bits",
       [](bw::StunMessage &m) { m.method = static_cast<bw::StunMessage::Method>(0x1000); }},
      {"data without bytes",
       [](bw::StunMessage &m) {
         // A size without a pointer must be refused before the encoder copies from null.
         m.has_data = true;
         m.data_size = 4;
       }},
      {"data past the largest datagram",
       [&big](bw::StunMessage &m) {
         m.has_data = true;
         m.data = big.data();
         // The header takes 20 bytes and the attribute's own header 4, so 24 are lost to the data.
         // Leaving just 23 makes the datagram one byte too large.
         m.data_size = big.size() - 23;
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    bw::StunMessage message;
    c.spoil(message);
    EXPECT_TRUE(bw::encodeStun(message).empty());
  }
  bw::StunMessage largest;
  largest.has_data = true;
  largest.data = big.data();
  largest.data_size = big.size() - 24;
  EXPECT_EQ(bw::encodeStun(largest).size(), bw::stun::MAX_DATAGRAM_SIZE) << "the largest fits";
}

TEST(StunMessage, ChannelDataIsFramedAndCheckedWithOrWithoutPadding) {
  // The sizes lie around the multiple of four, where padding goes from none to three bytes, and
  // include empty data.
  for (size_t size : {0u, 1u, 3u, 4u, 5u, 1200u}) {
    SCOPED_TRACE("data of " + std::to_string(size) + " bytes");
    Bytes data(size);
    // Neighbouring bytes differ, so a payload that starts at the wrong offset does not compare
    // equal.
    for (size_t i = 0; i < size; i++) data[i] = static_cast<uint8_t>(i * 7);
    Bytes framed = bw::encodeChannelData(0x4ABC, data.data(), data.size());
    ASSERT_EQ(framed.size(), bw::stun::CHANNEL_HEADER_SIZE + size) << "sent without padding";
    EXPECT_TRUE(bw::looksLikeChannelData(framed.data(), framed.size()));
    // The first two bits tell the kinds apart: 01 for channel data, as in 0x4A here, and 00 for
    // STUN.
    EXPECT_FALSE(bw::looksLikeStun(framed.data(), framed.size()));
    Bytes padded = framed;
    // 5 bytes of data give a frame of 9, padded to 12. The filler is 0xEE and not zero, so padding
    // must be accepted whatever it holds and must not turn up in the payload.
    padded.resize((padded.size() + 3) & ~size_t{3}, 0xEE);
    for (const Bytes *bytes : {&framed, &padded}) {
      uint16_t channel = 0;
      const uint8_t *payload = nullptr;
      size_t payload_size = 0;
      std::string error;
      ASSERT_TRUE(bw::decodeChannelData(bytes->data(), bytes->size(), channel, payload,
                                        payload_size, error))
          << error;
      EXPECT_EQ(channel, 0x4ABC);
      EXPECT_EQ(Bytes(payload, payload + payload_size), data);
    }
  }

  struct Case {
    const char *name;
    Bytes bytes;
    std::string error;
  };
  // After the data there may be nothing or exactly the padding. A length of 1 makes a frame of 5
  // and needs 3 more bytes, so a single one is refused; a length of 4 needs none, so four more are
  // refused.
  const std::vector<Case> cases = {
      {"a header cut short", hex("40 00 00"), "shorter than a ChannelData header"},
      {"channel too low", hex("3f ff 00 00"), "channel 0x3FFF out of range"},
      {"channel too high", hex("50 00 00 00"), "channel 0x5000 out of range"},
      {"length past the datagram", hex("40 00 00 05 01 02 03 04"),
       "length 5 but 4 bytes after the header"},
      {"more than the padding", hex("40 00 00 04 01 02 03 04 00 00 00 00"),
       "4 bytes after the data, not its padding"},
      {"less than the padding", hex("40 00 00 01 01 00"),
       "1 bytes after the data, not its padding"},
      {"too large",
       [] {
         // The length field agrees with neither channel nor padding limits being broken; the
         // datagram's size, one byte past the largest, is the reason expected.
         Bytes bytes = hex("40 00 0f fd");
         bytes.resize(bw::stun::MAX_DATAGRAM_SIZE + 1, 0);
         return bytes;
       }(),
       "too large"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    uint16_t channel = 1;
    // Payload and size start out set, so the checks below show that a refusal clears both and
    // leaves no pointer into the refused bytes.
    const uint8_t *payload = c.bytes.data();
    size_t payload_size = 1;
    std::string error;
    EXPECT_FALSE(bw::decodeChannelData(c.bytes.data(), c.bytes.size(), channel, payload,
                                       payload_size, error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(payload, nullptr);
    EXPECT_EQ(payload_size, 0u);
  }
  // With the 4-byte header this is one byte over the largest datagram, and with one byte less it
  // fits exactly.
  const Bytes data(bw::stun::MAX_DATAGRAM_SIZE - 3, 0);
  // A single byte of data fits easily, so the channel number alone causes these two refusals.
  EXPECT_TRUE(bw::encodeChannelData(0x3FFF, data.data(), 1).empty());
  EXPECT_TRUE(bw::encodeChannelData(0x5000, data.data(), 1).empty());
  EXPECT_TRUE(bw::encodeChannelData(0x4000, data.data(), data.size()).empty());
  EXPECT_EQ(bw::encodeChannelData(0x4000, data.data(), data.size() - 1).size(),
            bw::stun::MAX_DATAGRAM_SIZE);
}

TEST(StunMessage, TellsItsDatagramsFromOtherTraffic) {
  struct Case {
    const char *name;
    Bytes bytes;
    bool stun;
    bool channel_data;
  };
  // The cookie in the "no cookie" case is off by its last bit, 43 for 42. The library's connect
  // begins with 0x8F, whose top bits 10 belong to neither kind. A channel header with length 0 is
  // already a whole frame.
  const std::vector<Case> cases = {
      {"a sample request", SAMPLE_REQUEST, true, false},
      {"a bare header", Bytes(SAMPLE_REQUEST.begin(), SAMPLE_REQUEST.begin() + 20), true, false},
      {"a header cut short", Bytes(SAMPLE_REQUEST.begin(), SAMPLE_REQUEST.begin() + 19), false,
       false},
      {"no cookie", hex("00 01 00 00 21 12 a4 43 00 00 00 00 00 00 00 00 00 00 00 00"), false,
       false},
      {"the network library's connect",
       hex("8f ff 04 d2 82 ff 00 01 00 00 ff ff 00 00 05 78 00 00 80 00"), false, false},
      {"channel data", hex("4f ff 00 00"), false, true},
      {"channel data cut short", hex("40 00 00"), false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Both questions are asked of every datagram, so one that was claimed by both kinds would fail
    // here.
    EXPECT_EQ(bw::looksLikeStun(c.bytes.data(), c.bytes.size()), c.stun);
    EXPECT_EQ(bw::looksLikeChannelData(c.bytes.data(), c.bytes.size()), c.channel_data);
  }
}
