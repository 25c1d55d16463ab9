/*
 * Checks how foes and corporals choose actions, walk, shoot, kill and die. Decision tests use a
 * WorldSession and call makeDecision or onStep directly, so that only the called foe acts. Fights
 * need sprites with real boxes and therefore run in a GameSession, where world updates remove the
 * dead. A waitingLevel is made before the actors, as they report to a level.
 */
#include <gtest/gtest.h>

#include <string>

#include "Bullet.h"
#include "Corporal.h"
#include "Foe.h"
#include "GameTestHelper.h"
#include "Ground.h"
#include "Hero1.h"
#include "Level.h"
#include "Sprite.h"
#include "WorldManager.h"

using bw::Input::Key;

namespace {

// F stands for a shot because S is taken by the stab. An action outside the list gives a question
// mark, which shows up in the compared string.
char letterOf(int action) {
  switch (action) {
    case MOVE:
      return 'M';
    case JUMP:
      return 'J';
    case STAB:
      return 'S';
    case SHOOT:
      return 'F';
    case IDLE:
      return 'I';
  }
  return '?';
}

std::string decisions(Foe *foe, int count) {
  std::string letters;
  for (int i = 0; i < count; i++) {
    // No step runs between decisions, so the letters show the choices alone and not how long the
    // actions last.
    foe->makeDecision();
    letters += letterOf(foe->getAction());
  }
  return letters;
}

}  // namespace

TEST(Foe, DecidesMoveAndIdleInTurnAndStabsEveryTenthTime) {
  WorldSession session;
  waitingLevel();
  Foe *foe = new Foe;
  EXPECT_EQ(foe->getDecisionCount(), 0);
  EXPECT_EQ(decisions(foe, 20), "MIMIMIMIMSMIMIMIMIMS");
  EXPECT_EQ(decisions(foe, 200).find_first_of("FJ"), std::string::npos)
      << "a plain foe never shoots or jumps";
}

TEST(Corporal, CyclesThroughTwentyThreeDecisionsEndingInAShotOnlyWithAClearLine) {
  struct Case {
    bool hero;
    bool comrade_between;
    const char *cycle;
  };
  // Decisions 4, 8, 12 and 16 are moves, 20 and 21 are stabs, and 23 is a move again. Decision 22
  // is the one that varies: a shot with a clear line to a hero, otherwise a third stab.
  const Case cases[] = {
      {true, false, "IIIMIIIMIIIMIIIMIIISSFM"},
      {true, true, "IIIMIIIMIIIMIIIMIIISSSM"},
      {false, false, "IIIMIIIMIIIMIIIMIIISSSM"},
  };
  for (const Case &c : cases) {
    WorldSession session;
    waitingLevel();
    if (c.comrade_between) {
      place<Foe>(60, 27);
    }
    Corporal *corporal = place<Corporal>(100, 27);
    if (c.hero) {
      place<Hero1>(20, 27);
    }
    EXPECT_EQ(decisions(corporal, 23), c.cycle)
        << "hero " << c.hero << " comrade " << c.comrade_between;
    // The count wraps to 0 on the 23rd decision, so the next one starts the cycle anew.
    EXPECT_EQ(corporal->getDecisionCount(), 0);
  }
}

TEST(Foe, FacesTheNearestHeroAndRightWhenThereIsNone) {
  struct Case {
    int hero_x;  // -1: no hero
    FACING facing;
  };
  // A hero in the foe's own column, 100, counts as being on the right; only a smaller column turns
  // the foe left.
  const Case cases[] = {
      {-1, FACING_RIGHT}, {99, FACING_LEFT}, {100, FACING_RIGHT}, {101, FACING_RIGHT}};
  for (const Case &c : cases) {
    WorldSession session;
    waitingLevel();
    Foe *foe = place<Foe>(100, 27);
    if (c.hero_x >= 0) {
      place<Hero1>(c.hero_x, 27);
    }
    foe->makeDecision();
    EXPECT_EQ(foe->getFacing(), c.facing) << "hero at " << c.hero_x;
  }
}

TEST(Foe, WaitsForTheEarlierComradeAheadWithinTwentyColumns) {
  struct Case {
    int later_x;
    int expected_x;
  };
  // Both heroes and comrades lie to the left. At 120 the gap to the earlier foe is exactly 20 and
  // the later one idles; at 121 it is 21, so it walks one column to 120.
  const Case cases[] = {{120, 120}, {121, 120}};
  for (const Case &c : cases) {
    WorldSession session;
    waitingLevel();
    place<Hero1>(10, 27);
    Foe *earlier = place<Foe>(100, 27);
    Foe *later = place<Foe>(c.later_x, 27);
    later->onStep();
    EXPECT_EQ(later->getPosition().getX(), c.expected_x) << "later foe at " << c.later_x;
    EXPECT_EQ(later->getAction(), c.later_x == 120 ? IDLE : MOVE);
    earlier->onStep();
    EXPECT_EQ(earlier->getPosition().getX(), 99) << "the earlier foe never waits";
  }
}

TEST(Foe, WalkingStopsAtTheLeftEdge) {
  WorldSession session;
  waitingLevel();
  place<Hero1>(0, 27);
  Foe *at_edge = place<Foe>(4, 27);
  at_edge->onStep();
  EXPECT_EQ(at_edge->getFacing(), FACING_LEFT);
  EXPECT_EQ(at_edge->getPosition().getX(), 4);
}

TEST(Corporal, AimsLeftFromFourColumnsFurtherLeftAndFiresARedBullet) {
  WorldSession session;
  waitingLevel();
  place<Hero1>(20, 27);
  Corporal *corporal = place<Corporal>(80, 27);
  // The 22nd decision is the shot. Making the decisions without steps leaves it pending, so the
  // steps below start at the beginning of the shot.
  decisions(corporal, 22);
  ASSERT_EQ(corporal->getAction(), SHOOT);
  corporal->onStep();
  EXPECT_EQ(corporal->getPosition().getX(), 76);
  // With the step above this makes 40 steps, all without a bullet; the 41st fires. The body stands
  // at 76 while aiming, so the bullet starts at 75, six rows below row 27, and the body then
  // returns to 80.
  for (int i = 0; i < 39; i++) {
    corporal->onStep();
  }
  EXPECT_EQ(countType("Bullet"), 0);
  corporal->onStep();
  std::vector<bw::Object *> bullets = objectsOfType("Bullet");
  ASSERT_EQ(bullets.size(), 1u);
  Bullet *bullet = static_cast<Bullet *>(bullets[0]);
  EXPECT_EQ(bullet->getPosition().getX(), 75);
  EXPECT_EQ(bullet->getPosition().getY(), 33);
  EXPECT_EQ(bullet->getFacing(), FACING_LEFT);
  EXPECT_EQ(bullet->getColor(), bw::RED);
  EXPECT_EQ(corporal->getPosition().getX(), 80);
  EXPECT_EQ(corporal->getAction(), IDLE);
}

TEST(Foe, AnyBulletFlyingTowardsItKillsItAndCountsItOffTheLevel) {
  GameSession session;
  Level *level = waitingLevel(2);
  place<Foe>(50, 27);
  Bullet *bullet = new Bullet(FACING_LEFT, bw::Position(70, 33), bw::RED);
  // The foe covers columns 50 to 61 and rows 27 to 39. The bullet is made outside that box and
  // then moved into it, since the move is what brings about the contact.
  bw::WorldManager::getInstance().moveObject(bullet, bw::Position(55, 33));
  bw::WorldManager::getInstance().update();
  EXPECT_EQ(countType("Foe"), 0);
  EXPECT_EQ(countType("Bullet"), 0);
  EXPECT_EQ(level->getFoeCount(), 1);
}

TEST(Foe, AHeroSwordOnItsThirdFrameKillsAFoeInReach) {
  GameSession session;
  Level *level = waitingLevel(2);
  new Ground;
  Hero *hero = place<Hero1>(49, 27);
  place<Foe>(60, 27);
  FrameDriver frames;
  // A short walk gives the hero a facing, without which the sword hits nothing. The frames after
  // the release let the walk end, because a busy hero ignores the stab key.
  frames.press(Key::D);
  frames.frame();
  frames.release(Key::D);
  frames.frame();
  frames.frame();
  frames.press(Key::E);
  ASSERT_TRUE(frames.runUntil([] { return countType("Foe") == 0; }, 13))
      << "the foe survived the stab";
  EXPECT_EQ(hero->getAction(), STAB);
  EXPECT_EQ(countType("Hero"), 1);
  EXPECT_EQ(level->getFoeCount(), 1);
}

TEST(Foe, AFoeSwordOnItsThirdFrameKillsAHeroInReach) {
  GameSession session;
  waitingLevel();
  new Ground;
  place<Hero1>(50, 27);
  Foe *foe = place<Foe>(62, 27);
  FrameDriver frames;
  // No key is pressed here: the foe gets to its stab through its own decisions, which is why the
  // limit is far longer than one stab.
  ASSERT_TRUE(frames.runUntil([] { return countType("Hero") == 0; }, 60)) << "the hero survived";
  EXPECT_EQ(foe->getAction(), STAB);
  EXPECT_EQ(foe->getFacing(), FACING_LEFT);
  EXPECT_EQ(countType("Foe"), 1);
}
