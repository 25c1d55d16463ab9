/*
 * Checks that one room code gives both sides the same topic and keys, and that nothing opens or
 * verifies under another code, after a change of the bytes, or without keys. The fixture derives
 * two sides from one code and a stranger from another, and its tests pass what one side sealed or
 * proved to the others. The remaining tests use keys of their own to cover a failed derivation,
 * what reaches the log, and the memory left after destruction.
 */
#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "LogManager.h"
#include "RoomCode.h"
#include "RoomKeys.h"

namespace {

using bw::RoomCode;
using bw::RoomKeys;
using Bytes = std::vector<uint8_t>;

// A refused text is recorded with EXPECT, since gtest's ASSERT macros cannot be used in a function
// that returns a value.
RoomCode codeOf(const std::string &text) {
  RoomCode code;
  std::string error;
  EXPECT_TRUE(RoomCode::parse(text, code, error)) << error;
  return code;
}

Bytes bytesOf(const std::string &text) { return Bytes(text.begin(), text.end()); }

bool opens(const RoomKeys &keys, const Bytes &sealed, Bytes &plain) {
  return keys.open(sealed.data(), sealed.size(), plain);
}

/// Two sides' keys from one code, and a stranger's from another.
class RoomKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Host and joiner get one code in two spellings, so the dashes and the letter case must not
    // matter. The stranger's code differs in its last character alone. A failed ASSERT here keeps
    // the test body from running on keys that were not derived.
    ASSERT_EQ(host.derive(codeOf("KX7-4PQ-M9T")), 0);
    ASSERT_EQ(joiner.derive(codeOf("kx74pqm9t")), 0);
    ASSERT_EQ(stranger.derive(codeOf("KX7-4PQ-M9V")), 0);
  }

  RoomKeys host;
  RoomKeys joiner;
  RoomKeys stranger;
};

TEST_F(RoomKeysTest, OneCodeGivesBothSidesTheSameTopicAndKeysAndAnotherCodeOthers) {
  EXPECT_EQ(host.topic(), joiner.topic());
  EXPECT_EQ(host.proofKey(), joiner.proofKey());
  EXPECT_NE(host.topic(), stranger.topic());
  EXPECT_NE(host.proofKey(), stranger.proofKey());

  Bytes plain;
  EXPECT_TRUE(opens(joiner, host.seal(bytesOf("offer")), plain));
  EXPECT_EQ(plain, bytesOf("offer"));
  EXPECT_FALSE(opens(stranger, host.seal(bytesOf("offer")), plain));
  // The open before this one left "offer" in plain, so finding it empty shows that a failed open
  // clears its output.
  EXPECT_TRUE(plain.empty());
}

TEST_F(RoomKeysTest, TheTopicIsFixedHexThatDoesNotHoldTheCode) {
  const std::string topic = host.topic();
  const std::string prefix = "brimwick/room/";
  // The 32 characters after the prefix are hex digits, two to a byte, so the topic carries 16
  // bytes.
  ASSERT_EQ(topic.size(), prefix.size() + 32);
  EXPECT_EQ(topic.substr(0, prefix.size()), prefix);
  const std::string id = topic.substr(prefix.size());
  EXPECT_TRUE(std::all_of(id.begin(), id.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
  })) << id;
  // The id is lower case and the code's parts are written in capitals, so the topic is raised to
  // capitals before the search.
  std::string upper = topic;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  });
  for (const char *part : {"KX7", "4PQ", "M9T", "KX74PQM9T"}) {
    EXPECT_EQ(upper.find(part), std::string::npos) << part;
  }
  // Every machine, of every version, must find the same room for a code: a change of salt,
  // context or parameters shows here.
  RoomKeys keys;
  ASSERT_EQ(keys.derive(codeOf("222-222-222")), 0);
  EXPECT_EQ(keys.topic(), "brimwick/room/18005938022f3ff27cdb72e93b458b8f");
}

TEST_F(RoomKeysTest, EverySealOpensOnlyAsSealed) {
  const Bytes message = bytesOf("candidates: 192.168.1.20:27315");
  const Bytes sealed = host.seal(message);
  ASSERT_EQ(sealed.size(), message.size() + RoomKeys::SEAL_OVERHEAD);
  EXPECT_NE(host.seal(message), sealed) << "each seal takes a fresh nonce";
  EXPECT_EQ(std::search(sealed.begin(), sealed.end(), message.begin(), message.end()),
            sealed.end());

  Bytes plain;
  // Flips one bit at a time over the whole sealed message, so every part of it has to be covered
  // by the check. Bit 13, for example, is byte 1 with the mask 1 << 5.
  for (size_t bit = 0; bit < 8 * sealed.size(); bit++) {
    Bytes altered = sealed;
    altered[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
    // Refilled each time round, because the failed open before it has already emptied plain.
    plain = bytesOf("stale");
    ASSERT_FALSE(opens(joiner, altered, plain)) << "bit " << bit;
    ASSERT_TRUE(plain.empty());
  }
  // Tries every shorter prefix, from no bytes at all up to one byte short of the whole.
  for (size_t size = 0; size < sealed.size(); size++) {
    ASSERT_FALSE(opens(joiner, Bytes(sealed.begin(), sealed.begin() + size), plain)) << size;
  }
  Bytes longer = sealed;
  longer.push_back(0);
  EXPECT_FALSE(opens(joiner, longer, plain));

  // The untouched bytes still open after all the refusals, so it was the changes that were refused
  // and not the keys.
  EXPECT_TRUE(opens(joiner, sealed, plain));
  EXPECT_EQ(plain, message);
  // An empty message is valid and opens to an empty plain. The return value is therefore what
  // tells it from a refusal, which also leaves plain empty.
  EXPECT_TRUE(opens(joiner, host.seal({}), plain));
  EXPECT_TRUE(plain.empty());
}

TEST_F(RoomKeysTest, ShortOrForgedInputsNeverOpen) {
  struct Case {
    const char *name;
    Bytes data;
  };
  // The sizes lie on both sides of SEAL_OVERHEAD: shorter inputs cannot hold a sealed message,
  // while the longer ones have the room but were never made with the key.
  const Case cases[] = {
      {"empty", {}},
      {"one byte", {0}},
      {"a nonce alone", Bytes(24, 7)},
      {"one byte short of the overhead", Bytes(RoomKeys::SEAL_OVERHEAD - 1, 0)},
      {"zeros, the overhead's size", Bytes(RoomKeys::SEAL_OVERHEAD, 0)},
      {"zeros, with a message", Bytes(RoomKeys::SEAL_OVERHEAD + 20, 0)},
      {"ones", Bytes(100, 0xff)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Bytes plain = bytesOf("stale");
    EXPECT_FALSE(opens(host, c.data, plain));
    EXPECT_TRUE(plain.empty());
  }
  Bytes plain;
  // A null pointer is refused even with a size that claims 64 bytes, so it must be caught before
  // anything is read.
  EXPECT_FALSE(host.open(nullptr, 64, plain));
}

TEST_F(RoomKeysTest, ProofsPassOnlyForTheSameBytesAndCode) {
  const Bytes probe = bytesOf("probe 17 from 10.0.0.2:4000");
  // Unlike a seal, a proof takes no fresh nonce: the same key and bytes give the same tag, which
  // lets the comparison with crypto_auth below hold.
  const std::array<uint8_t, 32> tag = host.prove(probe.data(), probe.size());
  EXPECT_TRUE(joiner.verify(probe.data(), probe.size(), tag));
  EXPECT_FALSE(stranger.verify(probe.data(), probe.size(), tag));
  EXPECT_NE(stranger.prove(probe.data(), probe.size()), tag);

  // The key given out is the one the tags are made with.
  std::array<uint8_t, 32> direct{};
  crypto_auth(direct.data(), probe.data(), probe.size(), host.proofKey().data());
  EXPECT_EQ(direct, tag);

  // A step of 5 is shorter than a byte, so each byte of the probe has at least one bit flipped: 44
  // flips for its 27 bytes.
  for (size_t bit = 0; bit < 8 * probe.size(); bit += 5) {
    Bytes altered = probe;
    altered[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
    EXPECT_FALSE(joiner.verify(altered.data(), altered.size(), tag)) << "bit " << bit;
  }
  // Here all 256 bits are tried, so a verify that compared just part of the tag would fail.
  for (size_t bit = 0; bit < 8 * tag.size(); bit++) {
    std::array<uint8_t, 32> altered = tag;
    altered[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
    EXPECT_FALSE(joiner.verify(probe.data(), probe.size(), altered)) << "bit " << bit;
  }
  EXPECT_FALSE(joiner.verify(probe.data(), probe.size() - 1, tag));
  // No bytes at all is a valid thing to prove, and a null pointer is accepted when the size is 0.
  EXPECT_TRUE(joiner.verify(nullptr, 0, host.prove(nullptr, 0)));
}

TEST(RoomKeys, NothingSealsOpensOrVerifiesWithoutKeys) {
  RoomKeys keys;
  // A default RoomCode holds no code to derive from, and the tests use it as the way to make
  // derive fail.
  EXPECT_EQ(keys.derive(RoomCode()), -1);
  EXPECT_FALSE(keys.isDerived());
  EXPECT_EQ(keys.topic(), "");
  EXPECT_TRUE(keys.seal(bytesOf("offer")).empty());

  RoomKeys derived;
  ASSERT_EQ(derived.derive(RoomCode::generate()), 0);
  Bytes plain;
  // The sealed bytes come from keys that work, so the refusal can be due to the missing keys
  // alone.
  EXPECT_FALSE(opens(keys, derived.seal(bytesOf("offer")), plain));
  const Bytes probe = bytesOf("probe");
  const std::array<uint8_t, 32> zero{};
  // Without keys prove returns a tag of zeros, and verify must refuse that very tag: otherwise two
  // sides without keys would accept each other.
  EXPECT_EQ(keys.prove(probe.data(), probe.size()), zero);
  EXPECT_FALSE(keys.verify(probe.data(), probe.size(), zero));

  // A failed derivation forgets the keys held before.
  EXPECT_EQ(derived.derive(RoomCode()), -1);
  EXPECT_FALSE(derived.isDerived());
  EXPECT_TRUE(derived.seal(probe).empty());
}

TEST(RoomKeys, NeitherTheCodeNorItsKeysReachTheLog) {
  std::vector<std::string> lines;
  bw::LogManager::getInstance().setSink([&](const std::string &line) { lines.push_back(line); });
  const RoomCode code = RoomCode::generate();
  RoomKeys keys;
  ASSERT_EQ(keys.derive(code), 0);
  RoomCode read;
  std::string error;
  // One character too many makes the code unreadable. The reason goes back to the caller, who may
  // show or log it, so it must not quote what was typed.
  EXPECT_FALSE(RoomCode::parse(code.toString() + "0", read, error));
  EXPECT_FALSE(RoomCode::parse(code.toString() + "2", read, error));
  EXPECT_EQ(error.find(code.toString()), std::string::npos) << error;
  // The failing derivation runs on a copy, because it forgets the keys it held and the real ones
  // are still needed for the search below. It also supplies the line that the log is expected to
  // hold.
  RoomKeys failed = keys;
  EXPECT_EQ(failed.derive(RoomCode()), -1);
  // The sink refers to the local lines, so it is taken out before the loop over them and before
  // the vector goes away.
  bw::LogManager::getInstance().setSink(nullptr);

  ASSERT_FALSE(lines.empty()) << "the failed derivation is logged";
  // sodium_bin2hex writes two digits a byte and a closing zero: 65 characters for the 32 bytes, of
  // which pop_back drops the zero.
  std::string hex(2 * keys.proofKey().size() + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), keys.proofKey().data(), keys.proofKey().size());
  hex.pop_back();
  for (const std::string &line : lines) {
    SCOPED_TRACE(line);
    EXPECT_EQ(line.find(code.toString()), std::string::npos);
    // Eight digits stand for the key's first four bytes, so a key logged in shortened form is
    // found too.
    EXPECT_EQ(line.find(hex.substr(0, 8)), std::string::npos);
  }
}

TEST(RoomKeys, KeysAreWipedWhenTheyGo) {
  // The object is built in a buffer of the test's own, so its bytes can still be read once the
  // destructor has run.
  alignas(RoomKeys) unsigned char storage[sizeof(RoomKeys)];
  RoomKeys *keys = new (storage) RoomKeys();
  ASSERT_EQ(keys->derive(RoomCode::generate()), 0);
  const std::array<uint8_t, 32> key = keys->proofKey();
  // The key must first be found in the storage as plain bytes, or not finding it after the
  // destructor would prove nothing.
  ASSERT_NE(std::search(storage, storage + sizeof storage, key.begin(), key.end()),
            storage + sizeof storage);
  // Placement new has no matching delete, so the destructor is called by hand; the buffer itself
  // lives on to the end of the test.
  keys->~RoomKeys();
  EXPECT_EQ(std::search(storage, storage + sizeof storage, key.begin(), key.end()),
            storage + sizeof storage);
  // The value holds its three keys and a flag: every key byte is left zero, all 80 of them,
  // and at most the flag's byte is not.
  EXPECT_LE(std::count_if(storage, storage + sizeof storage,
                          [](unsigned char byte) { return byte != 0; }),
            1);
}

}  // namespace
