/*
 * Checks both players' heroes: keys, walking, jumping, stabbing, shooting, shot markers, death by
 * bullet and contact with the ground. Two ways of driving them are used. Sending keys and steps
 * directly runs the action logic without world updates, so gravity and bullet flight do not
 * disturb the counted steps; FrameDriver plays whole frames where held keys, falling or collisions
 * matter. Tests that loop over cases in one session remove the hero after each case, since a key
 * event goes to all heroes in the world.
 */
#include <gtest/gtest.h>

#include "Bullet.h"
#include "GameManager.h"
#include "GameTestHelper.h"
#include "Ground.h"
#include "Hero1.h"
#include "Hero2.h"
#include "Level.h"
#include "ResourceManager.h"
#include "Sprite.h"
#include "WorldManager.h"

using bw::Input::Key;

namespace {

void tap(Key key) { sendKey(key, bw::KEY_PRESSED); }

}  // namespace

TEST(Hero, EachPlayerHasItsOwnKeysForTheFiveActions) {
  struct Case {
    int player;
    Key key;
    int action;
    FACING facing;
  };
  // The idle rows use keys of the other player or of nobody, which must leave the hero alone.
  // Actions other than walking leave the facing undefined.
  const Case cases[] = {
      {1, Key::W, JUMP, UNDEFINED_FACING},  {1, Key::A, MOVE, FACING_LEFT},
      {1, Key::D, MOVE, FACING_RIGHT},      {1, Key::E, STAB, UNDEFINED_FACING},
      {1, Key::R, SHOOT, UNDEFINED_FACING}, {1, Key::I, IDLE, UNDEFINED_FACING},
      {1, Key::K, IDLE, UNDEFINED_FACING},  {2, Key::I, JUMP, UNDEFINED_FACING},
      {2, Key::J, MOVE, FACING_LEFT},       {2, Key::L, MOVE, FACING_RIGHT},
      {2, Key::O, STAB, UNDEFINED_FACING},  {2, Key::P, SHOOT, UNDEFINED_FACING},
      {2, Key::W, IDLE, UNDEFINED_FACING},  {2, Key::M, IDLE, UNDEFINED_FACING},
      {2, Key::N, IDLE, UNDEFINED_FACING},
  };
  WorldSession session;
  waitingLevel();
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "player " << c.player << " key " << c.key);
    // Both branches are cast to Hero because the conditional operator needs a common type and
    // would not find one for two sibling classes.
    Hero *hero = c.player == 1 ? static_cast<Hero *>(place<Hero1>(50, 27))
                               : static_cast<Hero *>(place<Hero2>(50, 27));
    EXPECT_EQ(hero->getPlayer(), c.player);
    tap(c.key);
    EXPECT_EQ(hero->getAction(), c.action);
    EXPECT_EQ(hero->getFacing(), c.facing);
    // The count is -1 while idle and 0 for an action that was chosen but has not taken a step.
    EXPECT_EQ(hero->getActionCount(), c.action == IDLE ? -1 : 0);
    removeFromWorld(hero);
  }
}

TEST(Hero, ATapWalksTwoColumnsAndHoldingWalksOneMorePerFrame) {
  GameSession session;
  waitingLevel();
  new Ground;
  Hero *hero = place<Hero1>(50, 27);
  FrameDriver frames;

  // A key held for one frame moves the hero in that frame and once more after the release: 50, 49,
  // 48. Held for three frames, it moves four columns, from 48 to 52.
  frames.press(Key::A);
  frames.frame();
  EXPECT_EQ(hero->getPosition().getX(), 49);
  frames.release(Key::A);
  frames.frame();
  frames.frame();
  EXPECT_EQ(hero->getPosition().getX(), 48);
  EXPECT_EQ(hero->getAction(), IDLE);

  frames.press(Key::D);
  for (int i = 0; i < 3; i++) {
    frames.frame();
  }
  frames.release(Key::D);
  frames.frame();
  frames.frame();
  EXPECT_EQ(hero->getPosition().getX(), 52);
  EXPECT_EQ(hero->getPosition().getY(), 27) << "the ground holds the hero";
}

TEST(Hero, WalkingStopsAtTheScreenEdges) {
  GameSession session;
  waitingLevel();
  struct Case {
    int x;
    Key key;
    int expected_x;
  };
  // Columns 4 and 158 are the limits: the hero may step onto them but not beyond.
  const Case cases[] = {{5, Key::A, 4}, {4, Key::A, 4}, {157, Key::D, 158}, {158, Key::D, 158}};
  for (const Case &c : cases) {
    Hero *hero = place<Hero1>(c.x, 27);
    tap(c.key);
    sendStep();
    EXPECT_EQ(hero->getPosition().getX(), c.expected_x) << "from " << c.x;
    removeFromWorld(hero);
  }
}

TEST(Hero, AJumpLiftsSixteenRowsInItsThirteenthStep) {
  GameSession session;
  waitingLevel();
  struct Case {
    int y;
    int expected_y;
  };
  // A jump takes 16 rows off: 27 becomes 11 and 17 becomes 1. From row 16 it would end on row 0,
  // so the hero stays where it is, though the action still runs its full length.
  const Case cases[] = {{27, 11}, {17, 1}, {16, 16}};
  for (const Case &c : cases) {
    Hero *hero = place<Hero1>(50, c.y);
    tap(Key::W);
    for (int i = 0; i < 12; i++) {
      sendStep();
    }
    EXPECT_EQ(hero->getPosition().getY(), c.y) << "still waiting";
    EXPECT_EQ(hero->getAction(), JUMP);
    sendStep();
    EXPECT_EQ(hero->getPosition().getY(), c.expected_y) << "from row " << c.y;
    EXPECT_EQ(hero->getAction(), IDLE);
    removeFromWorld(hero);
  }
}

TEST(Hero, ABusyHeroIgnoresKeysUntilItsActionEnds) {
  GameSession session;
  waitingLevel();
  Hero *hero = place<Hero1>(50, 27);
  tap(Key::E);
  sendStep();
  // Keys pressed during the stab are dropped and not kept for later, so the hero is idle when the
  // 13 steps, one above and twelve below, are over.
  tap(Key::W);
  tap(Key::D);
  EXPECT_EQ(hero->getAction(), STAB);
  for (int i = 0; i < 12; i++) {
    sendStep();
  }
  EXPECT_EQ(hero->getAction(), IDLE) << "a stab lasts 13 steps";
  tap(Key::D);
  EXPECT_EQ(hero->getAction(), MOVE);
}

TEST(Hero, AShotLeavesOnItsFortyFirstStepBesideThePistol) {
  GameSession session;
  waitingLevel();

  Hero *right = place<Hero1>(50, 20);
  // This hero has not walked, so its facing is undefined, and it fires to the right.
  tap(Key::R);
  for (int i = 0; i < 40; i++) {
    sendStep();
  }
  EXPECT_EQ(countType("Bullet"), 0);
  sendStep();
  std::vector<bw::Object *> bullets = objectsOfType("Bullet");
  ASSERT_EQ(bullets.size(), 1u);
  Bullet *bullet = static_cast<Bullet *>(bullets[0]);
  // The bullet starts 12 columns right of the body and 6 rows below its top: 50 + 12 = 62 and 20 +
  // 6 = 26.
  EXPECT_EQ(bullet->getPosition().getX(), 62);
  EXPECT_EQ(bullet->getPosition().getY(), 26);
  EXPECT_EQ(bullet->getFacing(), FACING_RIGHT);
  EXPECT_EQ(bullet->getXVelocity(), 0.5f);
  EXPECT_EQ(bullet->getColor(), right->getSprite()->getColor());
  EXPECT_EQ(right->getBullets(), 2);
  // Hero and bullet are removed so that the second half finds just one bullet and its keys reach
  // one hero.
  removeFromWorld(right);
  removeFromWorld(bullet);

  Hero *left = place<Hero2>(55, 20);
  tap(Key::J);
  // The first step walks to 54 and the second ends the walk; without it the hero would still be
  // busy and ignore the shot key.
  sendStep();
  sendStep();
  ASSERT_EQ(left->getPosition().getX(), 54);
  tap(Key::P);
  sendStep();
  EXPECT_EQ(left->getPosition().getX(), 50) << "aiming left moves the body 4 columns left";
  for (int i = 0; i < 40; i++) {
    sendStep();
  }
  bullets = objectsOfType("Bullet");
  ASSERT_EQ(bullets.size(), 1u);
  bullet = static_cast<Bullet *>(bullets[0]);
  // The bullet starts one column left of the shifted body, 50 - 1 = 49. After the shot the body is
  // back at 54.
  EXPECT_EQ(bullet->getPosition().getX(), 49);
  EXPECT_EQ(bullet->getPosition().getY(), 26);
  EXPECT_EQ(bullet->getXVelocity(), -0.5f);
  EXPECT_EQ(bullet->getColor(), bw::YELLOW);
  EXPECT_EQ(left->getPosition().getX(), 54);
}

TEST(Hero, MarkersShowTheShotsLeftAndAnEmptyPistolDoesNothing) {
  GameSession session;
  waitingLevel();
  Hero *hero = place<Hero2>(50, 20);
  const bw::Color color = bw::YELLOW;
  // The second player's markers stand on row 10 in columns 4, 8 and 12, one for each shot left.
  EXPECT_TRUE(cellShows(bw::Position(4, 10), color));
  EXPECT_TRUE(cellShows(bw::Position(12, 10), color));

  for (int shot = 0; shot < 3; shot++) {
    tap(Key::P);
    // Each shot needs 41 steps, and the next key counts only after that. No world update runs, so
    // the three bullets stay where they were fired and can be counted.
    for (int i = 0; i < 41; i++) {
      sendStep();
    }
  }
  EXPECT_EQ(hero->getBullets(), 0);
  EXPECT_EQ(countType("Bullet"), 3);
  for (int column : {4, 8, 12}) {
    EXPECT_FALSE(cellShows(bw::Position(column, 10), color)) << "column " << column;
  }

  bw::Sprite *standing = hero->getSprite();
  tap(Key::P);
  // The key still selects the shot. The first step finds no bullets left and returns the hero to
  // idle with its standing sprite.
  EXPECT_EQ(hero->getAction(), SHOOT);
  sendStep();
  EXPECT_EQ(hero->getAction(), IDLE);
  EXPECT_EQ(hero->getSprite(), standing);
  EXPECT_EQ(countType("Bullet"), 3);
}

TEST(Hero, AHeroWithoutSpritesDrawsAndFiresInWhite) {
  GameSession session;
  waitingLevel();
  bw::ResourceManager &resources = bw::ResourceManager::getInstance();
  // All seven sprites go before the hero is built, so that neither the marker nor the bullet can
  // take a colour from one of them.
  for (const char *suffix : {"", "_walk_left", "_walk_right", "_stab_left", "_stab_right",
                             "_shoot_left", "_shoot_right"}) {
    resources.unloadSprite(std::string("pirate1") + suffix);
  }
  Hero *hero = place<Hero1>(50, 20);
  EXPECT_EQ(hero->getSprite(), nullptr);
  EXPECT_TRUE(cellShows(bw::Position(4, 5), bw::WHITE));

  tap(Key::R);
  for (int i = 0; i < 41; i++) {
    sendStep();
  }
  std::vector<bw::Object *> bullets = objectsOfType("Bullet");
  ASSERT_EQ(bullets.size(), 1u);
  EXPECT_EQ(static_cast<Bullet *>(bullets[0])->getColor(), bw::WHITE);

  // The base class constructor and the derived one each look for the sprite, so two messages are
  // expected.
  EXPECT_TRUE(session.logHas("Hero::Hero sprite 'pirate1' not found"));
  EXPECT_TRUE(session.logHas("Hero1::Hero1 sprite 'pirate1' not found"));
}

TEST(Hero, OnlyTheSecondPlayerEndsTheGameWithEscapeEvenWhenBusy) {
  GameSession session;
  Hero *first = place<Hero1>(50, 27);
  tap(Key::ESCAPE);
  EXPECT_FALSE(bw::GameManager::getInstance().getGameOver());
  EXPECT_EQ(first->getAction(), IDLE);

  Hero *second = place<Hero2>(80, 27);
  tap(Key::O);
  sendStep();
  ASSERT_EQ(second->getAction(), STAB);
  // A release is sent on purpose, while the hero is in the middle of a stab: neither the kind of
  // key event nor the running action may hold back the end of the game.
  sendKey(Key::ESCAPE, bw::KEY_RELEASED);
  EXPECT_TRUE(bw::GameManager::getInstance().getGameOver());
}

TEST(Hero, TheSwordHitsOnlyOnItsThirdFrameOnTheFacingSideWithinSixRows) {
  struct Case {
    Key walk;  // sets the facing first; UNDEFINED_KEY keeps it undefined
    int sprite_index;
    int target_x;
    int target_dy;
    bool hits;
  };
  // The hero stands at x 50 (x 46 while stabbing to the left); targets are 12 wide.
  const Case cases[] = {
      {Key::D, 2, 40, 0, true},  {Key::D, 2, 39, 0, false}, {Key::D, 2, 60, 5, true},
      {Key::D, 2, 60, 6, false}, {Key::D, 2, 60, -5, true}, {Key::D, 2, 60, -6, false},
      {Key::D, 1, 60, 0, false}, {Key::D, 0, 60, 0, false}, {Key::A, 2, 45, 0, true},
      {Key::A, 2, 46, 0, false}, {Key::A, 2, 30, 0, true},  {Key::UNDEFINED_KEY, 2, 60, 0, false},
  };
  GameSession session;
  waitingLevel();
  bw::Object *target = new bw::Object;
  target->setBox(bw::Box(bw::Position(0, 0), 11, 12));
  for (const Case &c : cases) {
    // Walking sets the facing but also moves one column, so the hero starts one column off to end
    // at 50: from 51 leftwards or from 49 rightwards.
    Hero *hero = place<Hero1>(c.walk == Key::A ? 51 : 49, 27);
    if (c.walk != Key::UNDEFINED_KEY) {
      tap(c.walk);
      sendStep();
      sendStep();
    }
    if (c.walk == Key::UNDEFINED_KEY) {
      hero->setPosition(bw::Position(50, 27));
    }
    ASSERT_EQ(hero->getPosition().getX(), 50);
    EXPECT_FALSE(hero->isSwingingSwordAt(target)) << "not stabbing";
    tap(Key::E);
    // The step starts the stab and, facing left, shifts the body to 46. The frame is set after it,
    // so that the hit test sees the wanted index and not the animation's own.
    sendStep();
    hero->setSpriteIndex(c.sprite_index);
    target->setPosition(bw::Position(c.target_x, 27 + c.target_dy));
    EXPECT_EQ(hero->isSwingingSwordAt(target), c.hits)
        << "walk " << c.walk << " index " << c.sprite_index << " target (" << c.target_x << ", "
        << c.target_dy << ")";
    removeFromWorld(hero);
  }
}

TEST(Hero, ABulletKillsAHeroOnlyWhenFlyingTowardsIt) {
  struct Case {
    FACING facing;
    int bullet_x;
    bool dies;
  };
  // The hero's box spans columns 40 to 51; it steps onto a bullet standing in it.
  const Case cases[] = {{FACING_LEFT, 45, true},   {FACING_LEFT, 41, true},
                        {FACING_LEFT, 40, false},  {FACING_RIGHT, 50, true},
                        {FACING_RIGHT, 51, false}, {UNDEFINED_FACING, 45, false}};
  GameSession session;
  waitingLevel();
  for (const Case &c : cases) {
    Hero *hero = place<Hero1>(40, 27);
    new Bullet(c.facing, bw::Position(c.bullet_x, 33), bw::RED);
    // Moving the hero to where it already stands is enough to make the world check for contact
    // with the bullet.
    bw::WorldManager::getInstance().moveObject(hero, bw::Position(40, 27));
    bw::WorldManager::getInstance().update();
    EXPECT_EQ(countType("Bullet"), 0) << "a bullet goes at its first contact";
    EXPECT_EQ(countType("Hero"), c.dies ? 0 : 1) << "bullet at " << c.bullet_x;
    if (!c.dies) {
      removeFromWorld(hero);
    }
  }
}

TEST(Hero, HeroesFallOntoTheGroundAndBlockEachOther) {
  GameSession session;
  waitingLevel();
  new Ground;
  // The first hero covers columns 16 to 27 and the second starts at 28, so they touch without
  // overlapping and a single step right is already blocked.
  Hero *first = place<Hero1>(16, 20);
  Hero *second = place<Hero2>(28, 20);
  FrameDriver frames;
  for (int i = 0; i < 30; i++) {
    frames.frame();
  }
  // Both fall seven rows, from 20 to 27, and come to rest on the ground at row 40.
  EXPECT_EQ(first->getPosition().getY(), 27);
  EXPECT_EQ(second->getPosition().getY(), 27);
  frames.press(Key::D);
  frames.frame();
  EXPECT_EQ(first->getPosition().getX(), 16) << "the other hero blocks the way";
}
