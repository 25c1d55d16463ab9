/*
 * Checks the exact bytes the writer produces and, for single numbers, that the reader gets the
 * same value back from them. It also pins how a number out of range is remembered.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ByteReader.h"
#include "ByteWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

}  // namespace

TEST(ByteWriter, PutsNumbersInTheirShortestFormAndTheReaderTakesThemBack) {
  struct Case {
    /// Zigzag-encoded, so that small magnitudes of either sign stay short.
    bool is_signed;
    // Unsigned cases are cast to uint64_t before writing, so -1 stands for the largest value.
    int64_t number;
    Bytes expected;
  };
  // Each byte carries seven bits, lowest first, with the top bit set when more follow: 300 is 2 *
  // 128 + 44, so 0x2c becomes 0xac and 0x02 follows. Zigzag turns -65 into 129, hence 0x81 0x01.
  const Case cases[] = {
      {false, 0, {0x00}},
      {false, 127, {0x7f}},
      {false, 128, {0x80, 0x01}},
      {false, 300, {0xac, 0x02}},
      {false, -1, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01}},  // 2^64 - 1
      {true, 0, {0x00}},
      {true, -1, {0x01}},
      {true, 1, {0x02}},
      {true, -65, {0x81, 0x01}},
      {true, INT32_MAX, {0xfe, 0xff, 0xff, 0xff, 0x0f}},
      {true, INT32_MIN, {0xff, 0xff, 0xff, 0xff, 0x0f}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE((c.is_signed ? "signed " : "unsigned ") + std::to_string(c.number));
    bw::ByteWriter writer;
    if (c.is_signed) {
      writer.putSigned(c.number);
    } else {
      writer.putNumber(static_cast<uint64_t>(c.number));
    }
    EXPECT_EQ(writer.getBytes(), c.expected);
    bw::ByteReader reader(writer.getBytes().data(), writer.size());
    uint64_t unsigned_read = 0;
    int signed_read = 0;
    // Signed values are read back as coordinates, which are limited to int32, so the signed cases
    // stay within that range.
    ASSERT_TRUE(c.is_signed ? reader.getCoordinate(signed_read) : reader.getNumber(unsigned_read))
        << reader.getError();
    EXPECT_EQ(c.is_signed ? signed_read : static_cast<int64_t>(unsigned_read), c.number);
    EXPECT_TRUE(reader.atEnd());
  }
}

TEST(ByteWriter, NotesABoundedNumberOutOfRangeUntilCleared) {
  bw::ByteWriter writer;
  writer.putBounded(15, 1, 15);
  // A word takes eight bytes, lowest first, whatever its value.
  writer.putWord64(0x0102030405060708);
  EXPECT_TRUE(writer.isValid());
  EXPECT_EQ(writer.getBytes(), (Bytes{15, 8, 7, 6, 5, 4, 3, 2, 1}));
  writer.putBounded(16, 1, 15);
  EXPECT_FALSE(writer.isValid());
  // One byte for 15, eight for the word and one for 16.
  EXPECT_EQ(writer.size(), 10u) << "the number is written all the same";

  writer.truncate(1);
  writer.setByte(0, 9);
  EXPECT_FALSE(writer.isValid()) << "cutting the bytes back does not forget the refusal";
  EXPECT_EQ(writer.takeBytes(), (Bytes{9}));
  EXPECT_EQ(writer.size(), 0u);
  writer.clear();
  EXPECT_TRUE(writer.isValid());
}
