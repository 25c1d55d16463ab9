/*
 * Turns keyboard and step events into a pirate's moves. A key only chooses an action and sets its
 * step count to 0; each step event then runs that action once and counts up. The state member
 * carries action, facing and count between the two, and ActorSteps does the walking, stabbing and
 * firing on it.
 */
#include "Hero.h"

#include "ActorSteps.h"
#include "Foe.h"
#include "GraphicsManager.h"
#include "Level.h"
#include "LogManager.h"
#include "ResourceManager.h"
#include "Sound.h"
#include "Sprite.h"
#include "StateArchive.h"
#include "WorldManager.h"

namespace {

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

Hero::Hero() : state(), player(0), bullets(3) {
  setType("Hero");
  setSolidness(bw::BLOCKING);
  // This steady downward velocity brings a hero back down, as jump() only ever moves him up.
  setYVelocity(0.5);
  useSpriteSet("pirate1", 0, "Hero::Hero sprite 'pirate1' not found");
  setAltitude(3);
}

Hero::~Hero() {
  // A hero destroyed during a restore has not died, and asking for the current level could create
  // one in the middle of it.
  if (!bw::WorldManager::getInstance().isRestoring()) {
    Level::getCurrentLevel()->heroHasDied(this);
  }
}

void Hero::useSpriteSet(const std::string &base, int player_number, const char *missing_message) {
  ActorSteps::nameSpriteSet(state, base);
  player = player_number;

  // The label is read back from the state, so nameSpriteSet has to run first. When the sprite is
  // missing, the new labels and player number stay set but the picture does not change.
  bw::Sprite *first = bw::ResourceManager::getInstance().getSprite(state.base_sprite);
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
  return ActorSteps::handleEvent<Foe>(*this, event, [this] { onStep(); })
             ? 1
             : Object::eventHandler(event);
}

void Hero::draw() {
  Object::draw();
  const bw::Color color = spriteColor();
  for (int i = 0; i < bullets; i++) {
    // With three shots left, player 2's markers start at columns 4, 8 and 12 of row 10.
    bw::GraphicsManager::getInstance().drawString(bw::Position(4 + 4 * i, 5 * player), "=>",
                                                  bw::LEFT, color);
  }
}

void Hero::kbd(const bw::EventKeyboard *) {}

void Hero::chooseAction(bw::Input::Key key, const PirateKeys &keys) {
  // A jump, stab or shot cannot be interrupted: keys are ignored until the action is idle or
  // walking again.
  if (state.action != IDLE && state.action != MOVE) {
    return;
  }
  if (key == keys.jump) {
    state.action = JUMP;
  } else if (key == keys.left) {
    state.action = MOVE;
    state.facing = FACING_LEFT;
  } else if (key == keys.right) {
    state.action = MOVE;
    state.facing = FACING_RIGHT;
  } else if (key == keys.stab) {
    state.action = STAB;
  } else if (key == keys.shoot) {
    state.action = SHOOT;
  } else {
    return;
  }
  // Only a key of the table gets this far, so an unrelated key does not restart a walk.
  state.action_count = 0;
}

bool Hero::isSwingingSwordAt(const bw::Object *object) const {
  return ActorSteps::isSwingingSwordAt(*this, state, object);
}

int Hero::getAction() const { return state.action; }

int Hero::getActionCount() const { return state.action_count; }

FACING Hero::getFacing() const { return state.facing; }

int Hero::getBullets() const { return bullets; }

int Hero::getPlayer() const { return player; }

void Hero::onStep() {
  switch (state.action) {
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
        // Without this an empty gun would leave the action at SHOOT, and chooseAction would refuse
        // every later key.
        state.action = IDLE;
      }
      break;
    default:
      state.action = IDLE;
      break;
  }
  // Counting after the action lets its first step see 0, which the swing sound and the jump's wait
  // rely on.
  state.action_count++;
}

void Hero::move() {
  if (ActorSteps::startWalk(*this, state)) {
    ActorSteps::walkOneColumn(*this, state);
  }
}

void Hero::stand() { ActorSteps::stand(*this, state); }

void Hero::jump() {
  // Counts 0 to 11 wait, so the lift comes on the thirteenth step.
  if (state.action_count < JUMP_WAIT) {
    return;
  }
  const bw::Position target(getPosition().getX(), getPosition().getY() - JUMP_HEIGHT);
  // From row 20 the target is row 4 and the hero moves; from row 16 it would be 0, so he stays,
  // but stand() follows either way.
  if (target.getY() > 0) {
    bw::WorldManager::getInstance().moveObject(this, target);
  }
  stand();
}

void Hero::stab() {
  if (state.action_count == 0) {
    playSound("swing");
  }
  ActorSteps::stab(*this, state);
}

void Hero::shoot() {
  // Nothing is sounded, spent or fired until aim() returns true; the steps before that end here.
  if (!ActorSteps::aim(*this, state)) {
    return;
  }
  playSound("gunshot");
  bullets--;
  setSpriteSlowdown(4);
  ActorSteps::fire(*this, state, spriteColor());
}

bw::Color Hero::spriteColor() const {
  const bw::Sprite *shown = getSprite();
  return shown ? shown->getColor() : bw::WHITE;
}

void Hero::describeState(bw::StateArchive &archive) {
  // The same calls serve saving and restoring, so their order is part of the snapshot's layout.
  Object::describeState(archive);
  archive.value(player);
  ActorSteps::describeState(archive, state);
  archive.value(bullets);
}
