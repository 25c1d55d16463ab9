#include "Foe.h"

#include "ActorSteps.h"
#include "Level.h"
#include "RandomSource.h"
#include "StateHash.h"
#include "game_utility.h"

namespace {

using Steps = ActorSteps<Foe>;

// A foe waits while the comrade ahead is this close or closer.
const int KEEP_DISTANCE = 20;

}  // namespace

Foe::Foe() : decision_count(0), action_count(-1), facing(UNDEFINED_FACING), action(IDLE) {
  useSpriteSet("foe");
  setType("Foe");
  setSolidness(bw::OVERLAPPING);
  setPosition(bw::Position(128 + bw::RandomSource::getInstance().next() % 16, 27));
  setAltitude(2);
}

Foe::~Foe() { Level::getCurrentLevel()->decrementFoeCount(); }

void Foe::useSpriteSet(const std::string &base) {
  Steps::nameSpriteSet(*this, base);
  Steps::showSprite(*this, base_sprite);
  setSpriteSlowdown(4);
}

int Foe::eventHandler(const bw::Event *event) {
  return Steps::handleEvent(*this, event) ? 1 : Object::eventHandler(event);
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
  return Steps::isSwingingSwordAt(*this, object);
}

int Foe::getAction() const { return action; }

int Foe::getActionCount() const { return action_count; }

FACING Foe::getFacing() const { return facing; }

int Foe::getDecisionCount() const { return decision_count; }

void Foe::move() {
  if (!Steps::startWalk(*this)) {
    return;
  }
  const bw::Object *ahead = nearestFoe(this, facing);
  if (ahead &&
      game_utility::abs(ahead->getPosition().getX() - getPosition().getX()) <= KEEP_DISTANCE) {
    action = IDLE;
    return;
  }
  Steps::walkOneColumn(*this);
}

void Foe::stand() { Steps::stand(*this); }

void Foe::stab() { Steps::stab(*this); }

void Foe::shoot() {
  if (Steps::aim(*this)) {
    Steps::fire(*this, bw::RED);
  }
}

void Foe::addToHash(bw::StateHash &hash) const {
  Object::addToHash(hash);
  hash.add(static_cast<int64_t>(decision_count));
  hash.add(static_cast<int64_t>(action_count));
  hash.add(static_cast<int64_t>(facing));
  hash.add(static_cast<int64_t>(action));
}
