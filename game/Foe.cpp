#include "Foe.h"

#include <cstdlib>

#include "Bullet.h"
#include "EventCollision.h"
#include "EventLevelUp.h"
#include "EventStep.h"
#include "Level.h"
#include "ResourceManager.h"
#include "WorldManager.h"
#include "game_utility.h"

namespace {

const int STAB_LENGTH = 12;
const int AIM_LENGTH = 40;
const int WEAPON_SHIFT = 4;
// A foe waits while the comrade ahead is this close or closer.
const int KEEP_DISTANCE = 20;

}  // namespace

Foe::Foe() : decision_count(0), action_count(-1), facing(UNDEFINED_FACING), action(IDLE) {
  useSpriteSet("foe");
  setType("Foe");
  setSolidness(bw::OVERLAPPING);
  setPosition(bw::Position(128 + rand() % 16, 27));
  setAltitude(2);
}

Foe::~Foe() {
  Level::getCurrentLevel()->decrementFoeCount();
}

void Foe::useSpriteSet(const std::string &base) {
  base_sprite = base;
  walk_left_sprite = base + "_walk_left";
  walk_right_sprite = base + "_walk_right";
  stab_left_sprite = base + "_stab_left";
  stab_right_sprite = base + "_stab_right";
  shoot_left_sprite = base + "_shoot_left";
  shoot_right_sprite = base + "_shoot_right";
  showSprite(base_sprite);
  setSpriteSlowdown(4);
}

int Foe::eventHandler(const bw::Event *event) {
  const std::string type = event->getType();
  if (type == LEVEL_UP_EVENT) {
    bw::WorldManager::getInstance().markForDelete(this);
    return 1;
  }
  if (type == bw::STEP_EVENT) {
    onStep();
    return 1;
  }
  if (type == bw::COLLISION_EVENT) {
    const auto *collision = static_cast<const bw::EventCollision *>(event);
    Bullet *bullet = dynamic_cast<Bullet *>(collision->getObject1());
    if (!bullet) {
      bullet = dynamic_cast<Bullet *>(collision->getObject2());
    }
    if (bullet && bullet->headingTowards(this)) {
      bw::WorldManager::getInstance().markForDelete(this);
      return 1;
    }
    Hero *hero = dynamic_cast<Hero *>(collision->getObject1());
    if (!hero) {
      hero = dynamic_cast<Hero *>(collision->getObject2());
    }
    if (hero && hero->isSwingingSwordAt(this)) {
      bw::WorldManager::getInstance().markForDelete(this);
      return 1;
    }
  }
  return Object::eventHandler(event);
}

void Foe::onStep() {
  if (action == IDLE) {
    makeDecision();
  }
  switch (action) {
    case MOVE:
      move();
      break;
    case STAB:
      stab();
      break;
    case SHOOT:
      shoot();
      break;
    default:
      stand();
      break;
  }
  action_count++;
}

void Foe::makeDecision() {
  decision_count++;
  const int n = decision_count;
  if (n % 10 == 0) {
    decide(STAB);
  } else if (n % 2 != 0) {
    decide(MOVE);
  } else {
    decide(IDLE);
  }
}

void Foe::decide(int new_action) {
  action = new_action;
  const bw::Object *hero = nearestHero(getPosition());
  facing = hero && hero->getPosition().getX() < getPosition().getX() ? FACING_LEFT : FACING_RIGHT;
  action_count = 0;
}

bool Foe::isSwingingSwordAt(const bw::Object *object) const {
  if (action != STAB || getSpriteIndex() != 2) {
    return false;
  }
  return reachesPast(object, facing, getPosition().getX()) &&
         game_utility::abs(getPosition().getY() - object->getPosition().getY()) < 6;
}

int Foe::getAction() const {
  return action;
}

int Foe::getActionCount() const {
  return action_count;
}

FACING Foe::getFacing() const {
  return facing;
}

int Foe::getDecisionCount() const {
  return decision_count;
}

void Foe::move() {
  const int dx = facing == FACING_LEFT ? -1 : 1;
  if (action_count > 0) {
    stand();
    return;
  }
  if (action_count == 0) {
    bw::Sprite *sprite = bw::ResourceManager::getInstance().getSprite(
        facing == FACING_LEFT ? walk_left_sprite : walk_right_sprite);
    if (sprite != getSprite()) {
      setSprite(sprite, true);
    }
    setSpriteSlowdown(4);
  }
  const bw::Object *ahead = nearestFoe(this, facing);
  if (ahead && game_utility::abs(ahead->getPosition().getX() - getPosition().getX()) <= KEEP_DISTANCE) {
    action = IDLE;
    return;
  }
  const bw::Position target(getPosition().getX() + dx, getPosition().getY());
  const int boundary = bw::WorldManager::getInstance().getBoundary().getHorizontal();
  if (target.getX() <= 3 || target.getX() >= boundary - 1) {
    return;
  }
  bw::WorldManager::getInstance().moveObject(this, target);
}

void Foe::stand() {
  action = IDLE;
  showSprite(facing == FACING_LEFT ? walk_left_sprite : walk_right_sprite);
  setSpriteSlowdown(0);
  setSpriteIndex(0);
}

void Foe::stab() {
  const bw::Position at = getPosition();
  if (action_count == 0) {
    if (facing == FACING_LEFT) {
      showSprite(stab_left_sprite);
      setPosition(bw::Position(at.getX() - WEAPON_SHIFT, at.getY()));
    } else {
      showSprite(stab_right_sprite);
    }
    setSpriteSlowdown(4);
    return;
  }
  if (action_count >= STAB_LENGTH) {
    if (facing == FACING_LEFT) {
      setPosition(bw::Position(at.getX() + WEAPON_SHIFT, at.getY()));
    }
    stand();
  }
}

void Foe::shoot() {
  const bw::Position at = getPosition();
  if (action_count == 0) {
    if (facing == FACING_LEFT) {
      showSprite(shoot_left_sprite);
      setPosition(bw::Position(at.getX() - WEAPON_SHIFT, at.getY()));
    } else {
      showSprite(shoot_right_sprite);
      bw::Box box = getBox();
      box.setHorizontal(box.getHorizontal() - WEAPON_SHIFT);
      setBox(box);
    }
    setSpriteSlowdown(8);
    return;
  }
  if (action_count < AIM_LENGTH) {
    return;
  }
  if (facing == FACING_LEFT) {
    new Bullet(FACING_LEFT, bw::Position(at.getX() - 1, at.getY() + 6), bw::RED);
    setPosition(bw::Position(at.getX() + WEAPON_SHIFT, at.getY()));
  } else {
    new Bullet(FACING_RIGHT, bw::Position(at.getX() + 12, at.getY() + 6), bw::RED);
  }
  stand();
}

void Foe::showSprite(const std::string &label) {
  setSprite(bw::ResourceManager::getInstance().getSprite(label), true);
}
