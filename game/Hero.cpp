#include "Hero.h"

#include "ActorSteps.h"
#include "GraphicsManager.h"
#include "Level.h"
#include "LogManager.h"
#include "ResourceManager.h"
#include "Sound.h"
#include "Sprite.h"
#include "StateHash.h"
#include "WorldManager.h"

namespace {

using Steps = ActorSteps<Hero>;

// Steps a jump waits before the lift.
const int JUMP_WAIT = 12;
const int JUMP_HEIGHT = 16;

void playSound(const std::string &label) {
  bw::Sound *sound = bw::ResourceManager::getInstance().getSound(label);
  if (sound) {
    sound->play(false);
  }
}

}  // namespace

Hero::Hero() : player(0), action_count(-1), facing(UNDEFINED_FACING), action(IDLE), bullets(3) {
  setType("Hero");
  setSolidness(bw::BLOCKING);
  setYVelocity(0.5);
  useSpriteSet("pirate1", 0, "Hero::Hero sprite 'pirate1' not found");
  setAltitude(3);
}

Hero::~Hero() { Level::getCurrentLevel()->heroHasDied(this); }

void Hero::useSpriteSet(const std::string &base, int player_number, const char *missing_message) {
  Steps::nameSpriteSet(*this, base);
  player = player_number;

  bw::Sprite *first = bw::ResourceManager::getInstance().getSprite(base_sprite);
  if (!first) {
    bw::LogManager::getInstance().writeLog("%s", missing_message);
    return;
  }
  setSprite(first, true);
  setSpriteSlowdown(4);
}

int Hero::eventHandler(const bw::Event *event) {
  if (event->getType() == bw::KEYBOARD_EVENT) {
    kbd(static_cast<const bw::EventKeyboard *>(event));
    return 1;
  }
  return Steps::handleEvent(*this, event) ? 1 : Object::eventHandler(event);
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
  return Steps::isSwingingSwordAt(*this, object);
}

int Hero::getAction() const { return action; }

int Hero::getActionCount() const { return action_count; }

FACING Hero::getFacing() const { return facing; }

int Hero::getBullets() const { return bullets; }

int Hero::getPlayer() const { return player; }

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
  if (Steps::startWalk(*this)) {
    Steps::walkOneColumn(*this);
  }
}

void Hero::stand() { Steps::stand(*this); }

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
  if (action_count == 0) {
    playSound("swing");
  }
  Steps::stab(*this);
}

void Hero::shoot() {
  if (!Steps::aim(*this)) {
    return;
  }
  playSound("gunshot");
  bullets--;
  setSpriteSlowdown(4);
  Steps::fire(*this, spriteColor());
}

bw::Color Hero::spriteColor() const {
  const bw::Sprite *shown = getSprite();
  return shown ? shown->getColor() : bw::WHITE;
}

void Hero::addToHash(bw::StateHash &hash) const {
  Object::addToHash(hash);
  hash.add(static_cast<int64_t>(player));
  hash.add(static_cast<int64_t>(action_count));
  hash.add(static_cast<int64_t>(facing));
  hash.add(static_cast<int64_t>(action));
  hash.add(static_cast<int64_t>(bullets));
}
