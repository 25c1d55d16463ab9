/*
 * Checks how the byte reader refuses bad input: the reason it gives, the byte offset it names and
 * whether the data merely ended too soon. Small read functions give the table one common
 * signature, and each case runs on a fresh reader. A second test shows that a failure is final.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ByteReader.h"

namespace {

using Bytes = std::vector<uint8_t>;

bool readNumber(bw::ByteReader &reader) {
  uint64_t number = 0;
  return reader.getNumber(number);
}

// The second read runs only if the first succeeded, so these cases show that offsets count from
// the start of the data.
bool readTwoNumbers(bw::ByteReader &reader) { return readNumber(reader) && readNumber(reader); }

bool readCoordinate(bw::ByteReader &reader) {
  int number = 0;
  return reader.getCoordinate(number);
}

bool readCount(bw::ByteReader &reader) {
  int64_t number = 0;
  // The upper limit is 4, and the word passed last begins the error text, as in "count 5 out of
  // range".
  return reader.getBounded(number, 4, "count");
}

bool readWord(bw::ByteReader &reader) {
  uint64_t word = 0;
  return reader.getWord64(word);
}

}  // namespace

TEST(ByteReader, RefusesWhatIsNotInItsOneFormWithTheReasonAndTheByte) {
  struct Case {
    const char *name;
    Bytes data;
    std::function<bool(bw::ByteReader &)> read;
    std::string reason;
    // For truncated data this is the end of the data; for other refusals it is the first byte of
    // the refused number.
    size_t at;
    bool cut_short;
  };
  // Nine bytes of seven bits each fill 63 bits, so a tenth byte may add only the last one. There
  // 0x02 would be bit 64, and 0x81 asks for an eleventh byte.
  const Bytes nine_ff(9, 0xff);
  const auto with = [](Bytes first, const Bytes &second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
  };
  // Coordinates are zigzag-encoded: the first one out of range holds 2^32, which decodes to 2^31,
  // one past INT32_MAX; the next holds 2^32 + 1, which decodes to -2^31 - 1.
  const std::vector<Case> cases = {
      {"nothing to read", {}, readNumber, "truncated", 0, true},
      {"a number cut", {0x05, 0x80}, readTwoNumbers, "truncated", 2, true},
      {"a word cut", Bytes(7, 0), readWord, "truncated", 7, true},
      {"zero said longer", {0x80, 0x00}, readNumber, "overlong number", 0, false},
      {"one said longer", {0x05, 0x81, 0x80, 0x00}, readTwoNumbers, "overlong number", 1, false},
      {"eleven bytes", with(nine_ff, {0x81, 0x01}), readNumber, "overlong number", 0, false},
      {"over 64 bits", with(nine_ff, {0x02}), readNumber, "number over 64 bits", 0, false},
      {"a coordinate past int32",
       {0x80, 0x80, 0x80, 0x80, 0x10},
       readCoordinate,
       "position out of range",
       0,
       false},
      {"a coordinate before int32",
       {0x81, 0x80, 0x80, 0x80, 0x10},
       readCoordinate,
       "position out of range",
       0,
       false},
      {"a count out of range",
       {0x00, 0x05},
       [](bw::ByteReader &reader) { return readCount(reader) && readCount(reader); },
       "count 5 out of range",
       1,
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    bw::ByteReader reader(c.data.data(), c.data.size());
    EXPECT_FALSE(c.read(reader));
    EXPECT_TRUE(reader.hasFailed());
    EXPECT_EQ(reader.getError(), c.reason);
    EXPECT_EQ(reader.getErrorOffset(), c.at);
    EXPECT_EQ(reader.isCutShort(), c.cut_short);
  }
}

TEST(ByteReader, StopsAtTheFirstFailureAndKeepsItsReason) {
  // An overlong zero followed by one good byte, which must stay unread once the number has failed.
  const Bytes data = {0x80, 0x00, 0x01};
  bw::ByteReader reader(data.data(), data.size());
  uint64_t number = 0;
  EXPECT_FALSE(reader.getNumber(number));
  uint8_t byte = 0;
  EXPECT_FALSE(reader.getByte(byte)) << "nothing is read after a failure";
  EXPECT_FALSE(reader.fail("a later reason"));
  EXPECT_EQ(reader.getError(), "overlong number");
  EXPECT_EQ(reader.getErrorOffset(), 0u);

  // A reader made without data is at its end from the start, and reading from it counts as cut
  // short.
  bw::ByteReader none;
  EXPECT_TRUE(none.atEnd());
  EXPECT_FALSE(none.getByte(byte));
  EXPECT_TRUE(none.isCutShort());
}
