/*
 * Checks the room code players exchange: how it is generated, written, read back and refused.
 * Codes from the generator go through toString and back through parse, which must give an equal
 * code. Typed text then goes through parse alone, both the loose spellings it accepts and the
 * input it turns down with an exact reason. The cases share no state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "RoomCode.h"

namespace {

using bw::RoomCode;

TEST(RoomCode, GeneratedCodesUseEveryCharacterOfTheAlphabetInThreeGroups) {
  const std::string alphabet = RoomCode::ALPHABET;
  ASSERT_EQ(alphabet.size(), 30u);
  for (const char look_alike : std::string("0O1ILU")) {
    EXPECT_EQ(alphabet.find(look_alike), std::string::npos) << look_alike;
  }
  std::set<std::string> seen;
  std::map<char, int> counts;
  const int codes = 2000;
  for (int i = 0; i < codes; i++) {
    const RoomCode code = RoomCode::generate();
    ASSERT_FALSE(code.isEmpty());
    const std::string text = code.toString();
    ASSERT_EQ(text.size(), 11u) << text;
    // Nine characters and two dashes make the 11, so the dashes stand at offsets 3 and 7, and the
    // other offsets feed the counts.
    for (size_t at = 0; at < text.size(); at++) {
      if (at == 3 || at == 7) {
        ASSERT_EQ(text[at], '-') << text;
        continue;
      }
      ASSERT_NE(alphabet.find(text[at]), std::string::npos) << text;
      counts[text[at]]++;
    }
    seen.insert(text);
    RoomCode read;
    std::string error;
    ASSERT_TRUE(RoomCode::parse(text, read, error)) << error;
    EXPECT_EQ(read, code);
  }
  // 2^44 codes: two equal ones in 2000 would be a broken source.
  EXPECT_EQ(seen.size(), static_cast<size_t>(codes));
  // 600 of each expected; a character the generator skips, or favours twofold, stands out.
  ASSERT_EQ(counts.size(), alphabet.size());
  // 2000 codes of 9 characters spread over 30 letters and digits give the 600. Chance moves a
  // count by about 24, so an even generator stays well inside these bounds.
  for (const auto &[character, count] : counts) {
    EXPECT_GT(count, 400) << character;
    EXPECT_LT(count, 800) << character;
  }
}

TEST(RoomCode, ReadsACodeAsAPlayerTypesIt) {
  const char *const typed[] = {
      "KX7-4PQ-M9T",       "kx7-4pq-m9t",       "KX74PQM9T",       "  kX7 4Pq m9T ",
      "K-X-7-4-P-Q-M-9-T", "--KX7--4PQ--M9T--", "KX7 - 4PQ - M9T",
  };
  for (const char *text : typed) {
    SCOPED_TRACE(text);
    RoomCode code;
    // Starts non-empty to show that a successful parse clears the error an earlier call left
    // behind.
    std::string error = "stale";
    ASSERT_TRUE(RoomCode::parse(text, code, error)) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(code.toString(), "KX7-4PQ-M9T");
  }
}

TEST(RoomCode, RefusesWhatCannotBeACodeNamingTheCharacterOrTheLength) {
  struct Case {
    // A std::string rather than a C string, because one case carries a zero byte that would
    // otherwise end the text early.
    std::string text;
    std::string reason;
  };
  // Follows only the six look-alikes, in either case; other refused characters, such as '_', are
  // named without it.
  const std::string look_alikes = " (codes have no 0, O, 1, I, L or U)";
  const Case cases[] = {
      {"KX7-4PQ-M90", "a room code cannot hold '0'" + look_alikes},
      {"KX7-4PQ-M9o", "a room code cannot hold 'o'" + look_alikes},
      {"1X7-4PQ-M9T", "a room code cannot hold '1'" + look_alikes},
      {"KX7-iPQ-M9T", "a room code cannot hold 'i'" + look_alikes},
      {"KX7-4PL-M9T", "a room code cannot hold 'L'" + look_alikes},
      {"KX7-4PQ-MUT", "a room code cannot hold 'U'" + look_alikes},
      {"KX7_4PQ_M9T", "a room code cannot hold '_'"},
      {"KX7.4PQ.M9T", "a room code cannot hold '.'"},
      {"KX7\t4PQ\tM9T", "a room code cannot hold the byte 0x09"},
      {std::string("KX7\0004PQM9T", 10), "a room code cannot hold the byte 0x00"},
      {"KX7-4PQ-M9\xc3\x89", "a room code cannot hold the byte 0xC3"},
      // The first character that cannot be there is named, before the length is counted.
      {"KX7-4PQ-M9T-0", "a room code cannot hold '0'" + look_alikes},
      {"", "a room code has 9 characters, not 0"},
      {" - - ", "a room code has 9 characters, not 0"},
      {"KX7-4PQ-M9", "a room code has 9 characters, not 8"},
      {"KX7-4PQ-M9TT", "a room code has 9 characters, not 10"},
      {std::string(5000, '2'), "a room code has 9 characters, not 5000"},
  };
  // A real code rather than an empty one, so that a refused parse which cleared or partly filled
  // its output would show.
  const RoomCode before = RoomCode::generate();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    RoomCode code = before;
    std::string error;
    EXPECT_FALSE(RoomCode::parse(c.text, code, error));
    EXPECT_EQ(error, c.reason);
    EXPECT_EQ(code, before);
  }
}

TEST(RoomCode, NoCodeIsEmptyAndWrittenAsNothing) {
  const RoomCode none;
  EXPECT_TRUE(none.isEmpty());
  EXPECT_EQ(none.toString(), "");
  EXPECT_NE(none, RoomCode::generate());
}

}  // namespace
