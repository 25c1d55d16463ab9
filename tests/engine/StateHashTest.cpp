/*
 * Checks that equal values give equal digests and different values different ones, each digest
 * taken from a fresh hash.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "StateHash.h"

namespace {

uint64_t hashOf(const std::function<void(bw::StateHash &)> &add) {
  bw::StateHash hash;
  add(hash);
  return hash.digest();
}

}  // namespace

TEST(StateHash, HashesValuesByWhatTheyAreNotByHowTheyWereSplit) {
  EXPECT_EQ(hashOf([](bw::StateHash &h) { h.add(int64_t{5}); }),
            hashOf([](bw::StateHash &h) { h.add(int64_t{5}); }));
  EXPECT_NE(hashOf([](bw::StateHash &h) { h.add(int64_t{5}); }),
            hashOf([](bw::StateHash &h) { h.add(int64_t{6}); }));
  // Both sides add the letters "abc" in total, so the digest must also depend on where one string
  // ends.
  EXPECT_NE(hashOf([](bw::StateHash &h) { h.add(std::string("ab")), h.add(std::string("c")); }),
            hashOf([](bw::StateHash &h) { h.add(std::string("a")), h.add(std::string("bc")); }));
  // The two zeros compare equal as floats and differ only in the sign bit.
  EXPECT_NE(hashOf([](bw::StateHash &h) { h.add(0.0f); }),
            hashOf([](bw::StateHash &h) { h.add(-0.0f); }));
  EXPECT_EQ(bw::hashToText(0x2a), "000000000000002a");
}
