#include "Hero.h"

#include "Bullet.h"
#include "EventCollision.h"
#include "EventLevelUp.h"
#include "EventStep.h"
#include "Foe.h"
#include "GraphicsManager.h"
#include "Level.h"
#include "LogManager.h"
#include "ResourceManager.h"
#include "Sound.h"
#include "Sprite.h"
#include "WorldManager.h"
#include "game_utility.h"

namespace {

// Steps an action waits before its effect: the lift of a jump, the end of a stab.
const int JUMP_WAIT = 12;
const int STAB_LENGTH = 12;
// Steps spent aiming before the bullet leaves.
const int AIM_LENGTH = 40;
const int JUMP_HEIGHT = 16;
// Columns the body moves left while a left-facing sword or pistol is out.
const int WEAPON_SHIFT = 4;

void playSound(const std::string &label) {
  bw::Sound *sound = bw::ResourceManager::getInstance().getSound(label);
  if (sound) {
    sound->play(false);
  }
}

}  // namespace

Hero::Hero()
    : player(0), action_count(-1), facing(UNDEFINED_FACING), action(IDLE), bullets(3) {
  setType("Hero");
  setSolidness(bw::BLOCKING);
  setYVelocity(0.5);
  useSpriteSet("pirate1", 0, "Hero::Hero sprite 'pirate1' not found");
  setAltitude(3);
}

Hero::~Hero() {
  Level::getCurrentLevel()->heroHasDied(this);
}

void Hero::useSpriteSet(const std::string &base, int player_number, const char *missing_message) {
  base_sprite = base;
  walk_left_sprite = base + "_walk_left";
  walk_right_sprite = base + "_walk_right";
  stab_left_sprite = base + "_stab_left";
  stab_right_sprite = base + "_stab_right";
  shoot_left_sprite = base + "_shoot_left";
  shoot_right_sprite = base + "_shoot_right";
  player = player_number;

  bw::Sprite *sprite = bw::ResourceManager::getInstance().getSprite(base_sprite);
  if (!sprite) {
    bw::LogManager::getInstance().writeLog("%s", missing_message);
    return;
  }
  setSprite(sprite, true);
  setSpriteSlowdown(4);
}

int Hero::eventHandler(const bw::Event *event) {
  const std::string type = event->getType();
  if (type == LEVEL_UP_EVENT) {
    bw::WorldManager::getInstance().markForDelete(this);
    return 1;
  }
  if (type == bw::KEYBOARD_EVENT) {
    kbd(static_cast<const bw::EventKeyboard *>(event));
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
    Foe *foe = dynamic_cast<Foe *>(collision->getObject1());
    if (!foe) {
      foe = dynamic_cast<Foe *>(collision->getObject2());
    }
    if (foe && foe->isSwingingSwordAt(this)) {
      bw::WorldManager::getInstance().markForDelete(this);
      return 1;
    }
  }
  return Object::eventHandler(event);
}

void Hero::draw() {
  Object::draw();
  const bw::Color color = spriteColor();
  for (int i = 0; i < bullets; i++) {
    bw::GraphicsManager::getInstance().drawString(bw::Position(4 + 4 * i, 5 * player), "=>",
                                                  bw::LEFT, color);
  }
}

void Hero::kbd(const bw::EventKeyboard *) {}

void Hero::chooseAction(bw::Input::Key key, const Keys &keys) {
  if (action != IDLE && action != MOVE) {
    return;
  }
  if (key == keys.jump) {
    action = JUMP;
  } else if (key == keys.left) {
    action = MOVE;
    facing = FACING_LEFT;
  } else if (key == keys.right) {
    action = MOVE;
    facing = FACING_RIGHT;
  } else if (key == keys.stab) {
    action = STAB;
  } else if (key == keys.shoot) {
    action = SHOOT;
  } else {
    return;
  }
  action_count = 0;
}

bool Hero::isSwingingSwordAt(const bw::Object *object) const {
  if (action != STAB || getSpriteIndex() != 2) {
    return false;
  }
  return reachesPast(object, facing, getPosition().getX()) &&
         game_utility::abs(getPosition().getY() - object->getPosition().getY()) < 6;
}

int Hero::getAction() const {
  return action;
}

int Hero::getActionCount() const {
  return action_count;
}

FACING Hero::getFacing() const {
  return facing;
}

int Hero::getBullets() const {
  return bullets;
}

int Hero::getPlayer() const {
  return player;
}

void Hero::onStep() {
  switch (action) {
    case MOVE:
      move();
      break;
    case JUMP:
      jump();
      break;
    case STAB:
      stab();
      break;
    case SHOOT:
      if (bullets != 0) {
        shoot();
      } else {
        action = IDLE;
      }
      break;
    default:
      action = IDLE;
      break;
  }
  action_count++;
}

void Hero::move() {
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
  const bw::Position target(getPosition().getX() + dx, getPosition().getY());
  const int boundary = bw::WorldManager::getInstance().getBoundary().getHorizontal();
  if (target.getX() <= 3 || target.getX() >= boundary - 1) {
    return;
  }
  bw::WorldManager::getInstance().moveObject(this, target);
}

void Hero::stand() {
  action = IDLE;
  showSprite(facing == FACING_LEFT ? walk_left_sprite : walk_right_sprite);
  setSpriteSlowdown(0);
  setSpriteIndex(0);
}

void Hero::jump() {
  if (action_count < JUMP_WAIT) {
    return;
  }
  const bw::Position target(getPosition().getX(), getPosition().getY() - JUMP_HEIGHT);
  if (target.getY() > 0) {
    bw::WorldManager::getInstance().moveObject(this, target);
  }
  stand();
}

void Hero::stab() {
  const bw::Position at = getPosition();
  if (action_count == 0) {
    playSound("swing");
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

void Hero::shoot() {
  const bw::Position at = getPosition();
  if (action_count == 0) {
    if (facing == FACING_LEFT) {
      showSprite(shoot_left_sprite);
      setPosition(bw::Position(at.getX() - WEAPON_SHIFT, at.getY()));
    } else {
      showSprite(shoot_right_sprite);
      // The pistol's columns do not count for collisions.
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
  playSound("gunshot");
  bullets--;
  setSpriteSlowdown(4);
  if (facing == FACING_LEFT) {
    new Bullet(FACING_LEFT, bw::Position(at.getX() - 1, at.getY() + 6), spriteColor());
    setPosition(bw::Position(at.getX() + WEAPON_SHIFT, at.getY()));
  } else {
    new Bullet(FACING_RIGHT, bw::Position(at.getX() + 12, at.getY() + 6), spriteColor());
  }
  stand();
}

void Hero::showSprite(const std::string &label) {
  setSprite(bw::ResourceManager::getInstance().getSprite(label), true);
}

bw::Color Hero::spriteColor() const {
  const bw::Sprite *sprite = getSprite();
  return sprite ? sprite->getColor() : bw::WHITE;
}
