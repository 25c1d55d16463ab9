/*
 * Runs dolphins inside the real managers and checks where they start, how fast they swim, what
 * brings them back to column 0 and what removes them. The tests first open a GameSession, because
 * a dolphin needs its loaded sprite to get a speed. The world keeps track of dolphins made with
 * new, so the tests hold plain pointers and never delete them.
 */
#include <gtest/gtest.h>

#include <set>

#include "Dolphin.h"
#include "EventLevelUp.h"
#include "GameTestHelper.h"
#include "Ground.h"
#include "Hero1.h"
#include "Level.h"
#include "ResourceManager.h"
#include "WorldManager.h"

namespace {

// Speeds are 4 divided by a whole number, from 4 down to 0.4. The exact comparison works only if
// both sides round the same quotient to float.
bool isDolphinSpeed(float speed) {
  for (int divisor = 1; divisor <= 10; divisor++) {
    if (speed == static_cast<float>(4.0 / divisor)) return true;
  }
  return false;
}

}  // namespace

TEST(Dolphin, StartsAtTheLeftEdgeAboveTheGroundAtOneOfTenSpeeds) {
  GameSession session;
  std::set<float> speeds;
  for (int i = 0; i < 40; i++) {
    Dolphin *dolphin = new Dolphin;
    EXPECT_EQ(dolphin->getPosition().getX(), 0);
    EXPECT_GE(dolphin->getPosition().getY(), 0);
    EXPECT_LT(dolphin->getPosition().getY(), 40);
    EXPECT_TRUE(isDolphinSpeed(dolphin->getXVelocity())) << dolphin->getXVelocity();
    EXPECT_EQ(dolphin->getYVelocity(), 0.f);
    EXPECT_EQ(dolphin->getAltitude(), 0);
    EXPECT_EQ(dolphin->getSolidness(), bw::INTANGIBLE);
    EXPECT_EQ(dolphin->getSpriteSlowdown(), 4);
    speeds.insert(dolphin->getXVelocity());
  }
  EXPECT_GT(speeds.size(), 1u);
}

TEST(Dolphin, LeavingTheScreenOnTheRightRestartsItAtColumnZeroBeforeTheDraw) {
  GameSession session;
  Dolphin *dolphin = new Dolphin;
  // One update takes it from column 159 past the right edge, and no draw runs before the check, so
  // the update itself must restart it.
  dolphin->setPosition(bw::Position(159, 12));
  dolphin->setXVelocity(4);
  bw::WorldManager::getInstance().update();
  EXPECT_EQ(dolphin->getPosition().getX(), 0);
  EXPECT_TRUE(isDolphinSpeed(dolphin->getXVelocity()));

  dolphin->setPosition(bw::Position(70, 12));
  dolphin->out();
  EXPECT_EQ(dolphin->getPosition().getX(), 0);
}

TEST(Dolphin, SwimsThroughEverythingWithoutCollisions) {
  GameSession session;
  waitingLevel();
  Hero *hero = place<Hero1>(10, 20);
  hero->setYVelocity(0);
  Dolphin *dolphin = new Dolphin;
  dolphin->setPosition(bw::Position(0, 25));
  dolphin->setXVelocity(1);
  for (int i = 0; i < 30; i++) {
    bw::WorldManager::getInstance().update();
  }
  // The hero's box covers columns 10 to 21, so a column beyond 22 means that the dolphin went
  // through it.
  EXPECT_GT(dolphin->getPosition().getX(), 22) << "passed the hero";
  EXPECT_EQ(countType("Hero"), 1);
}

TEST(Dolphin, ALevelUpMarksDolphinsAndLeavesTheGround) {
  GameSession session;
  new Ground;
  Dolphin *dolphin = new Dolphin;
  new Dolphin;
  const EventLevelUp level_up;
  EXPECT_EQ(dolphin->eventHandler(&level_up), 0);
  // The first dolphin hears the event a second time here, so being marked twice must do no harm.
  bw::WorldManager::getInstance().onEvent(&level_up);
  bw::WorldManager::getInstance().update();
  EXPECT_EQ(countType("Dolphin"), 0);
  EXPECT_EQ(countType("Ground"), 1);
}

TEST(Dolphin, WithoutItsSpriteItIsLoggedAndStaysStill) {
  GameSession session;
  bw::ResourceManager::getInstance().unloadSprite("dolphin");
  Dolphin *dolphin = new Dolphin;
  EXPECT_EQ(dolphin->getSprite(), nullptr);
  EXPECT_EQ(dolphin->getXVelocity(), 0.f);
  EXPECT_TRUE(session.logHas("Dolphin sprite not found!"));
}
