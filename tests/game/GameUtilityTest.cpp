/*
 * Checks the search functions that actors use to find heroes, comrades and foes in the way, along
 * with the integer abs. These need positions and boxes but no sprites, so a WorldSession is
 * enough. Creation order is part of the input: ties and the foe scan depend on it, so the order of
 * the place calls must be kept.
 */
#include <gtest/gtest.h>

#include "Corporal.h"
#include "Foe.h"
#include "GameTestHelper.h"
#include "Hero1.h"
#include "Hero2.h"
#include "Level.h"
#include "game_utility.h"

TEST(GameUtility, NearestHeroIsClosestInColumnsWithTiesToTheEarlierCreated) {
  WorldSession session;
  waitingLevel();
  EXPECT_EQ(nearestHero(bw::Position(20, 27)), nullptr);
  Hero *first = place<Hero1>(10, 27);
  place<Foe>(19, 27);
  Hero *second = place<Hero2>(30, 5);
  // From column 20 both heroes are 10 away and the earlier wins; from 21 the distances are 11 and
  // 9. The foe at 19 is nearer but is no hero.
  EXPECT_EQ(nearestHero(bw::Position(20, 27)), first);
  EXPECT_EQ(nearestHero(bw::Position(21, 27)), second) << "rows play no part";
  EXPECT_EQ(nearestHero(bw::Position(-50, 0)), first);
}

TEST(GameUtility, NearestFoeLooksOnlyAtEarlierFoesUntilOneStandsBehind) {
  WorldSession session;
  waitingLevel();
  Foe *a = place<Foe>(100, 27);
  place<Hero1>(70, 27);
  Corporal *b = place<Corporal>(60, 27);
  Foe *c = place<Foe>(80, 27);
  // The scan follows creation order and stops at the first foe behind. A at 100 is behind C facing
  // left, so B at 60 is never reached although it stands ahead.
  EXPECT_EQ(nearestFoe(c, FACING_LEFT), nullptr) << "A stands behind C and ends the scan";
  // C at 80 is nearer to B but was created later, so it is not considered.
  EXPECT_EQ(nearestFoe(b, FACING_RIGHT), a);
  EXPECT_EQ(nearestFoe(b, UNDEFINED_FACING), a);
  EXPECT_EQ(nearestFoe(a, FACING_LEFT), nullptr) << "the earliest foe has nobody before it";
  EXPECT_EQ(nearestFoe(c, FACING_RIGHT), a) << "B behind on the left ends the scan after A";

  Foe *d = place<Foe>(100, 27);
  EXPECT_EQ(nearestFoe(d, FACING_LEFT), a) << "the same column counts as ahead";
}

TEST(GameUtility, DetectEnemiesFindsASolidFoeInTheRectangleBetweenTwoObjects) {
  // The box of the foe's sprite, 12 columns by 13 rows.
  const bw::Box foe_box(bw::Position(0, 0), 11, 12);
  struct Case {
    int hero_y;
    int foe_x;
    int foe_y;
    bw::Solidness solidness;
    bool found;
  };
  // The rectangle runs from column 20 to 60 and between the two rows. A foe at 5 ends at column 16
  // and misses it, while one at 10 reaches 21. A foe on row 5 ends at row 17, so it counts only
  // when the hero stands on row 10.
  const Case cases[] = {
      {27, 40, 27, bw::OVERLAPPING, true}, {27, 70, 27, bw::OVERLAPPING, false},
      {27, 40, 27, bw::INTANGIBLE, false}, {27, 40, 5, bw::OVERLAPPING, false},
      {10, 40, 5, bw::OVERLAPPING, true},  {10, 5, 10, bw::OVERLAPPING, false},
      {27, 10, 27, bw::OVERLAPPING, true},
  };
  for (const Case &c : cases) {
    WorldSession session;
    waitingLevel();
    Hero *hero = place<Hero1>(20, c.hero_y);
    Corporal *corporal = place<Corporal>(60, 27);
    Foe *foe = place<Foe>(c.foe_x, c.foe_y);
    // Without a sprite the box would be a single cell, and the cases that depend on its size would
    // not hold.
    foe->setBox(foe_box);
    foe->setSolidness(c.solidness);
    EXPECT_EQ(detectEnemies(hero, corporal), c.found)
        << "hero row " << c.hero_y << ", foe at (" << c.foe_x << ", " << c.foe_y << ")";
  }
}

TEST(GameUtility, DetectEnemiesIgnoresTheTwoObjectsAndAnswersTrueWithoutOne) {
  WorldSession session;
  waitingLevel();
  Hero *hero = place<Hero1>(20, 27);
  Corporal *corporal = place<Corporal>(60, 27);
  place<Hero2>(40, 27);
  EXPECT_FALSE(detectEnemies(hero, corporal)) << "a hero between is no foe";
  EXPECT_TRUE(detectEnemies(nullptr, corporal));
  EXPECT_TRUE(detectEnemies(hero, nullptr));
}

TEST(GameUtility, AbsIsTheDistanceFromZero) {
  // The lowest int is left out because its positive counterpart does not fit in an int.
  const int cases[][2] = {{-3, 3}, {0, 0}, {5, 5}, {-2147483647, 2147483647}};
  for (const auto &c : cases) {
    EXPECT_EQ(game_utility::abs(c[0]), c[1]);
  }
}
