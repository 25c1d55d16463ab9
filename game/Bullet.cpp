/*
 * Gives a bullet the sprite and velocity of its facing, and marks it for deletion at a collision,
 * the screen's edge or a level-up. The bullet kills nothing itself: the actor it meets asks
 * headingTowards in its own event handling.
 */
#include "Bullet.h"

#include "EventCollision.h"
#include "EventLevelUp.h"
#include "EventOut.h"
#include "ResourceManager.h"
#include "Sprite.h"
#include "StateArchive.h"
#include "WorldManager.h"
#include "game_utility.h"

Bullet::Bullet(FACING new_facing, bw::Position new_position, bw::Color new_color)
    : facing(new_facing), color(new_color) {
  setPosition(new_position);
  setType("Bullet");
  // Any facing other than FACING_LEFT flies right.
  const bool left = new_facing == FACING_LEFT;
  setXVelocity(left ? -0.5f : 0.5f);
  setSprite(bw::ResourceManager::getInstance().getSprite(left ? "bullet_left" : "bullet_right"),
            true);
  setSpriteSlowdown(4);
}

int Bullet::eventHandler(const bw::Event *event) {
  const std::string event_type = event->getType();
  if (event_type == LEVEL_UP_EVENT || event_type == bw::COLLISION_EVENT ||
      event_type == bw::OUT_EVENT) {
    bw::WorldManager::getInstance().markForDelete(this);
    return 1;
  }
  return Object::eventHandler(event);
}

void Bullet::draw() {
  bw::Sprite *shown = getSprite();
  if (!shown) {
    return;
  }
  // Bullets of one facing share a sprite, so the colour left by the last one drawn must be
  // replaced before each draw.
  shown->setColor(color);
  Object::draw();
}

bool Bullet::headingTowards(const bw::Object *object) const {
  return reachesPast(object, facing, getPosition().getX());
}

FACING Bullet::getFacing() const { return facing; }

bw::Color Bullet::getColor() const { return color; }

void Bullet::describeState(bw::StateArchive &archive) {
  Object::describeState(archive);
  archive.enumeration(facing, FACING_RIGHT);
  archive.enumeration(color, bw::WHITE);
}
