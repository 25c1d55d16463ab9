/*
 * Pins the numbers that RandomSource draws and shows that the C library's rand does not move it.
 * Both tests use the one shared source, so what they see depends on earlier draws and seeds in the
 * process.
 */
#include <gtest/gtest.h>

#include <vector>

#include "HashingArchive.h"
#include "RandomSource.h"
#include "StateHash.h"

namespace {

std::vector<int> draw(int count) {
  std::vector<int> values;
  for (int i = 0; i < count; i++) values.push_back(bw::RandomSource::getInstance().next());
  return values;
}

// Taking the hash must not draw a number: the second test hashes twice before its draw and still
// expects the first value of the sequence.
uint64_t hashOfSource() {
  bw::StateHash hash;
  bw::HashingArchive archive(hash);
  bw::RandomSource::getInstance().describeState(archive);
  return hash.digest();
}

}  // namespace

TEST(RandomSource, DrawsTheSequenceOfAnUnseededRandAndStartsAgainWhenSeeded) {
  // The first numbers an unseeded rand() gives on this C library.
  const std::vector<int> first = {1804289383, 846930886, 1681692777, 1714636915, 1957747793};
  // Nothing seeds the source before this draw, so it must still stand at its start when the test
  // begins.
  EXPECT_EQ(draw(5), first);
  bw::RandomSource::getInstance().seed(1);
  EXPECT_EQ(draw(5), first);
  bw::RandomSource::getInstance().seed(2);
  EXPECT_NE(draw(5), first);
}

TEST(RandomSource, IsNotDisturbedByRandAndItsPlaceIsPartOfTheStateHash) {
  bw::RandomSource::getInstance().seed(1);
  const uint64_t at_start = hashOfSource();
  srand(99);
  for (int i = 0; i < 10; i++) rand();
  EXPECT_EQ(hashOfSource(), at_start);
  EXPECT_EQ(draw(1), std::vector<int>{1804289383});
  EXPECT_NE(hashOfSource(), at_start);
}
