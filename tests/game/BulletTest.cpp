/*
 * Checks a bullet's whole life: which way it heads, how fast it flies, what removes it and how it
 * is drawn. Each test opens a GameSession first and then places bullets straight into the shared
 * world. Movement and removal show only after world updates, so the tests step the world before
 * they look at positions or count bullets.
 */
#include <gtest/gtest.h>

#include "Bullet.h"
#include "EventLevelUp.h"
#include "GameManager.h"
#include "GameTestHelper.h"
#include "ResourceManager.h"
#include "Sprite.h"
#include "WorldManager.h"

namespace {

/// An object whose box spans columns 40 to 47 on rows 30 to 35.
bw::Object *target() {
  bw::Object *object = new bw::Object;
  object->setPosition(bw::Position(40, 30));
  object->setBox(bw::Box(bw::Position(0, 0), 7, 5));
  return object;
}

}  // namespace

TEST(Bullet, HeadsTowardsAnObjectWhoseBoxReachesPastItsColumn) {
  struct Case {
    FACING facing;
    int bullet_x;
    bool heading;
  };
  // The limits are the box's far edges and both are exclusive. Facing left, a bullet must be right
  // of column 40, so 41 heads for the object and 40 does not. Facing right, it must be left of
  // column 47, so 46 does and 47 does not. A bullet already within the box, as at 45, still
  // counts.
  const Case cases[] = {
      {FACING_LEFT, 45, true},   {FACING_LEFT, 41, true},   {FACING_LEFT, 40, false},
      {FACING_LEFT, 30, false},  {FACING_RIGHT, 46, true},  {FACING_RIGHT, 30, true},
      {FACING_RIGHT, 47, false}, {FACING_RIGHT, 50, false}, {UNDEFINED_FACING, 45, false},
  };
  GameSession session;
  const bw::Object *object = target();
  for (const Case &c : cases) {
    // Row 33 lies within the object's rows 30 to 35, so only column and facing decide the result.
    const Bullet *bullet = new Bullet(c.facing, bw::Position(c.bullet_x, 33), bw::RED);
    EXPECT_EQ(bullet->headingTowards(object), c.heading)
        << "facing " << c.facing << " at column " << c.bullet_x;
  }
}

TEST(Bullet, FliesHalfAColumnPerStepWithTheSpriteOfItsDirection) {
  GameSession session;
  bw::ResourceManager &resources = bw::ResourceManager::getInstance();
  const Bullet *left = new Bullet(FACING_LEFT, bw::Position(80, 10), bw::GREEN);
  const Bullet *right = new Bullet(FACING_RIGHT, bw::Position(80, 12), bw::GREEN);
  EXPECT_EQ(left->getType(), "Bullet");
  // Exact comparison works here because 0.5 has an exact binary form.
  EXPECT_EQ(left->getXVelocity(), -0.5f);
  EXPECT_EQ(right->getXVelocity(), 0.5f);
  EXPECT_EQ(left->getSprite(), resources.getSprite("bullet_left"));
  EXPECT_EQ(right->getSprite(), resources.getSprite("bullet_right"));
  EXPECT_EQ(left->getSolidness(), bw::OVERLAPPING);

  for (int i = 0; i < 10; i++) {
    bw::WorldManager::getInstance().update();
  }
  // Ten steps of 0.5 add up to 5, yet 6 columns are expected both ways (80 - 6 = 74, 80 + 6 = 86),
  // so this also fixes how part columns are rounded.
  EXPECT_EQ(left->getPosition().getX(), 74) << "10 steps at -0.5 move 6 columns";
  EXPECT_EQ(right->getPosition().getX(), 86);
  EXPECT_EQ(left->getPosition().getY(), 10);
}

TEST(Bullet, GoesAtItsFirstContactOnLeavingTheScreenAndAtALevelUp) {
  GameSession session;
  bw::WorldManager &world = bw::WorldManager::getInstance();

  // Two bullets meeting in flight destroy each other.
  new Bullet(FACING_RIGHT, bw::Position(60, 20), bw::RED);
  // The gap of 6 columns closes at one column per step, so 10 updates are enough for them to meet.
  new Bullet(FACING_LEFT, bw::Position(66, 20), bw::RED);
  for (int i = 0; i < 10; i++) {
    world.update();
  }
  EXPECT_EQ(countType("Bullet"), 0);

  // Column 159 is still on the screen. The move to 160 takes the bullet out, and the update then
  // removes it.
  Bullet *leaving = new Bullet(FACING_RIGHT, bw::Position(159, 20), bw::RED);
  world.moveObject(leaving, bw::Position(160, 20));
  world.update();
  EXPECT_EQ(countType("Bullet"), 0);

  // Created outside the screen area, a bullet never gets an out event.
  new Bullet(FACING_RIGHT, bw::Position(160, 20), bw::RED);
  for (int i = 0; i < 10; i++) {
    world.update();
  }
  EXPECT_EQ(countType("Bullet"), 1);

  // The bullet left over from the step above is the one the level-up has to remove.
  const EventLevelUp level_up;
  world.onEvent(&level_up);
  world.update();
  EXPECT_EQ(countType("Bullet"), 0);
}

TEST(Bullet, EachBulletDrawsTheSharedSpriteInItsOwnColour) {
  GameSession session;
  // Both bullets use the same sprite, so the colour has to be set when each is drawn. Set only at
  // creation, it would make the red bullet show yellow.
  new Bullet(FACING_RIGHT, bw::Position(30, 20), bw::RED);
  new Bullet(FACING_RIGHT, bw::Position(90, 20), bw::YELLOW);
  EXPECT_TRUE(cellShows(bw::Position(30, 20), bw::RED));
  EXPECT_TRUE(cellShows(bw::Position(90, 20), bw::YELLOW));
  EXPECT_EQ(bw::ResourceManager::getInstance().getSprite("bullet_right")->getColor(), bw::YELLOW)
      << "the shared sprite keeps the colour of the bullet drawn last";
}

TEST(Bullet, ABulletWithoutASpriteDrawsNothing) {
  GameSession session;
  // Unloaded before the bullet is made, so that the bullet finds no sprite to take.
  bw::ResourceManager::getInstance().unloadSprite("bullet_left");
  Bullet *bullet = new Bullet(FACING_LEFT, bw::Position(30, 20), bw::RED);
  EXPECT_EQ(bullet->getSprite(), nullptr);
  EXPECT_FALSE(cellShows(bw::Position(30, 20), bw::RED));
}
