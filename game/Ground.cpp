/*
 * Sets up the blocking deck at row 40; type, solidness and position stay set even when its sprite
 * is missing.
 */
#include "Ground.h"

#include "LogManager.h"
#include "ResourceManager.h"

Ground::Ground() {
  setType("Ground");
  setSolidness(bw::BLOCKING);
  setPosition(bw::Position(0, 40));
  bw::Sprite *ground = bw::ResourceManager::getInstance().getSprite("ground");
  if (!ground) {
    bw::LogManager::getInstance().writeLog("Ground::Ground sprite 'ground' not found");
    return;
  }
  setSprite(ground, true);
}

Ground::~Ground() {}
