#include "Bullet.h"

#include "EventCollision.h"
#include "EventLevelUp.h"
#include "EventOut.h"
#include "ResourceManager.h"
#include "Sprite.h"
#include "WorldManager.h"
#include "game_utility.h"

Bullet::Bullet(FACING facing, bw::Position position, bw::Color color)
    : facing(facing), color(color) {
  setPosition(position);
  setType("Bullet");
  const bool left = facing == FACING_LEFT;
  setXVelocity(left ? -0.5f : 0.5f);
  setSprite(bw::ResourceManager::getInstance().getSprite(left ? "bullet_left" : "bullet_right"), true);
  setSpriteSlowdown(4);
}

int Bullet::eventHandler(const bw::Event *event) {
  const std::string type = event->getType();
  if (type == LEVEL_UP_EVENT || type == bw::COLLISION_EVENT || type == bw::OUT_EVENT) {
    bw::WorldManager::getInstance().markForDelete(this);
    return 1;
  }
  return Object::eventHandler(event);
}

void Bullet::draw() {
  bw::Sprite *sprite = getSprite();
  if (!sprite) {
    return;
  }
  sprite->setColor(color);
  Object::draw();
}

bool Bullet::headingTowards(const bw::Object *object) const {
  return reachesPast(object, facing, getPosition().getX());
}

FACING Bullet::getFacing() const {
  return facing;
}

bw::Color Bullet::getColor() const {
  return color;
}
