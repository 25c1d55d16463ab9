/*
 * Checks that the ground blocks from row 40 down, takes its box from the shared sprite, and still
 * blocks when that sprite is absent.
 */
#include <gtest/gtest.h>

#include "GameTestHelper.h"
#include "Ground.h"
#include "ResourceManager.h"
#include "Sprite.h"

TEST(Ground, IsASolidFloorOnRowFortyInTheSharedGroundSprite) {
  GameSession session;
  Ground *ground = new Ground;
  const bw::Sprite *sprite = bw::ResourceManager::getInstance().getSprite("ground");
  EXPECT_EQ(ground->getType(), "Ground");
  EXPECT_EQ(ground->getSolidness(), bw::BLOCKING);
  EXPECT_EQ(ground->getPosition().getX(), 0);
  EXPECT_EQ(ground->getPosition().getY(), 40);
  EXPECT_EQ(ground->getSprite(), sprite);
  // A box stores its extent beyond the corner cell, so a sprite 12 columns wide would give 11.
  EXPECT_EQ(ground->getBox().getHorizontal(), sprite->getWidth() - 1);
  EXPECT_EQ(ground->getBox().getVertical(), sprite->getHeight() - 1);
}

TEST(Ground, WithoutItsSpriteItStillBlocksButShowsNothing) {
  GameSession session;
  // The sprite must go before the ground is built, as the constructor looks it up.
  bw::ResourceManager::getInstance().unloadSprite("ground");
  Ground *ground = new Ground;
  EXPECT_EQ(ground->getSprite(), nullptr);
  EXPECT_EQ(ground->getSolidness(), bw::BLOCKING);
  EXPECT_TRUE(session.logHas("Ground::Ground sprite 'ground' not found"));
}
