#include "Ground.h"

#include "LogManager.h"
#include "ResourceManager.h"

Ground::Ground() {
  setType("Ground");
  setSolidness(bw::BLOCKING);
  setPosition(bw::Position(0, 40));
  bw::Sprite *sprite = bw::ResourceManager::getInstance().getSprite("ground");
  if (!sprite) {
    bw::LogManager::getInstance().writeLog("Ground::Ground sprite 'ground' not found");
    return;
  }
  setSprite(sprite, true);
}

Ground::~Ground() {}
