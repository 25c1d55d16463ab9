#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ByteReader.h"
#include "ByteWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

}  // namespace

TEST(ByteWriter, PutsNumbersInTheirShortestFormAndTheReaderTakesThemBack) {
  struct Case {
    uint64_t number;
    Bytes expected;
  };
  const Case unsigned_cases[] = {
      {0, {0x00}},
      {127, {0x7f}},
      {128, {0x80, 0x01}},
      {300, {0xac, 0x02}},
      {UINT64_MAX, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01}},
  };
  for (const Case &c : unsigned_cases) {
    SCOPED_TRACE(c.number);
    bw::ByteWriter writer;
    writer.putNumber(c.number);
    EXPECT_EQ(writer.getBytes(), c.expected);
    bw::ByteReader reader(writer.getBytes().data(), writer.size());
    uint64_t read = 0;
    ASSERT_TRUE(reader.getNumber(read)) << reader.getError();
    EXPECT_EQ(read, c.number);
    EXPECT_TRUE(reader.atEnd());
  }

  // Zigzag: small magnitudes of either sign stay short.
  struct SignedCase {
    int number;
    Bytes expected;
  };
  const SignedCase signed_cases[] = {
      {0, {0x00}},
      {-1, {0x01}},
      {1, {0x02}},
      {-65, {0x81, 0x01}},
      {INT32_MAX, {0xfe, 0xff, 0xff, 0xff, 0x0f}},
      {INT32_MIN, {0xff, 0xff, 0xff, 0xff, 0x0f}},
  };
  for (const SignedCase &c : signed_cases) {
    SCOPED_TRACE(c.number);
    bw::ByteWriter writer;
    writer.putSigned(c.number);
    EXPECT_EQ(writer.getBytes(), c.expected);
    bw::ByteReader reader(writer.getBytes().data(), writer.size());
    int read = 0;
    ASSERT_TRUE(reader.getCoordinate(read)) << reader.getError();
    EXPECT_EQ(read, c.number);
  }
}

TEST(ByteWriter, NotesABoundedNumberOutOfRangeUntilCleared) {
  bw::ByteWriter writer;
  writer.putBounded(15, 1, 15);
  writer.putWord64(0x0102030405060708);
  EXPECT_TRUE(writer.isValid());
  EXPECT_EQ(writer.getBytes(), (Bytes{15, 8, 7, 6, 5, 4, 3, 2, 1}));
  writer.putBounded(16, 1, 15);
  EXPECT_FALSE(writer.isValid());
  EXPECT_EQ(writer.size(), 10u) << "the number is written all the same";

  writer.truncate(1);
  writer.setByte(0, 9);
  EXPECT_FALSE(writer.isValid()) << "cutting the bytes back does not forget the refusal";
  EXPECT_EQ(writer.takeBytes(), (Bytes{9}));
  EXPECT_EQ(writer.size(), 0u);
  writer.clear();
  EXPECT_TRUE(writer.isValid());
}
