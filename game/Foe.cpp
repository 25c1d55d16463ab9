/*
 * Drives a foe one step at a time: when idle it makes a decision, then the current action runs and
 * its count goes up. decide picks the facing and resets the count to 0, and it runs only between
 * actions, so the facing holds for a whole stab or shot. Subclasses change the rhythm through
 * makeDecision and the look through useSpriteSet.
 */
#include "Foe.h"

#include "ActorSteps.h"
#include "Hero.h"
#include "Level.h"
#include "RandomSource.h"
#include "StateArchive.h"
#include "WorldManager.h"
#include "game_utility.h"

namespace {

// A foe waits while the comrade ahead is this close or closer.
const int KEEP_DISTANCE = 20;

}  // namespace

Foe::Foe() : decision_count(0), state() {
  useSpriteSet("foe");
  setType("Foe");
  setSolidness(bw::OVERLAPPING);
  setPosition(bw::Position(128 + bw::RandomSource::getInstance().next() % 16, 27));
  setAltitude(2);
}

Foe::~Foe() {
  // A foe cleared away while the world is restored has not been beaten, so the level's count stays
  // as it is.
  if (!bw::WorldManager::getInstance().isRestoring()) {
    Level::getCurrentLevel()->decrementFoeCount();
  }
}

void Foe::useSpriteSet(const std::string &base) {
  ActorSteps::nameSpriteSet(state, base);
  ActorSteps::showSprite(*this, state.base_sprite);
  setSpriteSlowdown(4);
}

int Foe::eventHandler(const bw::Event *event) {
  return ActorSteps::handleEvent<Hero>(*this, event, [this] { onStep(); })
             ? 1
             : Object::eventHandler(event);
}

void Foe::onStep() {
  if (state.action == IDLE) {
    makeDecision();
  }
  switch (state.action) {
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
  // Goes up after the action, so the action's first step sees the 0 that decide set.
  state.action_count++;
}

void Foe::makeDecision() {
  decision_count++;
  const int n = decision_count;
  // Ten comes before the test for odd numbers, or it would idle: decisions 1, 3, 5, 7 and 9 walk,
  // 2, 4, 6 and 8 idle, and 10 stabs.
  if (n % 10 == 0) {
    decide(STAB);
  } else if (n % 2 != 0) {
    decide(MOVE);
  } else {
    decide(IDLE);
  }
}

void Foe::decide(int new_action) {
  state.action = new_action;
  const bw::Object *hero = nearestHero(getPosition());
  // With no hero, or one in the same column, the foe faces right.
  state.facing =
      hero && hero->getPosition().getX() < getPosition().getX() ? FACING_LEFT : FACING_RIGHT;
  state.action_count = 0;
}

bool Foe::isSwingingSwordAt(const bw::Object *object) const {
  return ActorSteps::isSwingingSwordAt(*this, state, object);
}

int Foe::getAction() const { return state.action; }

int Foe::getActionCount() const { return state.action_count; }

FACING Foe::getFacing() const { return state.facing; }

int Foe::getDecisionCount() const { return decision_count; }

void Foe::move() {
  if (!ActorSteps::startWalk(*this, state)) {
    return;
  }
  const bw::Object *ahead = nearestFoe(this, state.facing);
  if (ahead &&
      game_utility::abs(ahead->getPosition().getX() - getPosition().getX()) <= KEEP_DISTANCE) {
    // Going idle lets the next step decide again.
    state.action = IDLE;
    return;
  }
  ActorSteps::walkOneColumn(*this, state);
}

void Foe::stand() { ActorSteps::stand(*this, state); }

void Foe::stab() { ActorSteps::stab(*this, state); }

void Foe::shoot() {
  if (ActorSteps::aim(*this, state)) {
    ActorSteps::fire(*this, state, bw::RED);
  }
}

void Foe::describeState(bw::StateArchive &archive) {
  Object::describeState(archive);
  archive.value(decision_count);
  ActorSteps::describeState(archive, state);
}
