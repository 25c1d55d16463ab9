/*
 * Runs the walk, stab and shot of heroes and foes as steps that depend on the state's
 * action_count: 0 sets the sprite up, later counts wait or finish. None of the steps advances that
 * count; the caller does, as Foe::onStep does after each step. Facing left, stab and aim move the
 * body 4 columns left at count 0, and the end of the stab or fire moves it back, so the facing
 * must stay the same in between. A finished action goes through stand, which makes the actor idle.
 */
#include "ActorSteps.h"

#include "Bullet.h"
#include "EventCollision.h"
#include "EventLevelUp.h"
#include "EventStep.h"
#include "Foe.h"
#include "Hero.h"
#include "ResourceManager.h"
#include "StateArchive.h"
#include "WorldManager.h"
#include "game_utility.h"

namespace {

// Steps a stab lasts before the actor stands again.
const int STAB_LENGTH = 12;
// Steps spent aiming before the bullet leaves.
const int AIM_LENGTH = 40;
// Columns the body moves left while a left-facing sword or pistol is out.
const int WEAPON_SHIFT = 4;

/// The collision's first object if it is a Kind, else its second if that is one.
template <class Kind>
const Kind *either(const bw::EventCollision *collision) {
  const Kind *object = dynamic_cast<const Kind *>(collision->getObject1());
  return object ? object : dynamic_cast<const Kind *>(collision->getObject2());
}

/// True when one of the collision's objects is a bullet flying towards self, or an Enemy
/// whose sword is hitting self.
template <class Enemy>
bool diesInCollision(const bw::EventCollision *collision, const bw::Object *self) {
  const Bullet *bullet = either<Bullet>(collision);
  // The bullet's colour is not asked, so a foe's bullet also kills a foe in its path; one flying
  // away from self leaves only the sword to decide.
  if (bullet && bullet->headingTowards(self)) {
    return true;
  }
  const Enemy *enemy = either<Enemy>(collision);
  return enemy && enemy->isSwingingSwordAt(self);
}

}  // namespace

template <class Enemy>
bool ActorSteps::handleEvent(bw::Object &body, const bw::Event *event,
                             const std::function<void()> &on_step) {
  const std::string type = event->getType();
  if (type == bw::STEP_EVENT) {
    on_step();
    return true;
  }
  if (type == LEVEL_UP_EVENT ||
      (type == bw::COLLISION_EVENT &&
       diesInCollision<Enemy>(static_cast<const bw::EventCollision *>(event), &body))) {
    bw::WorldManager::getInstance().markForDelete(&body);
    return true;
  }
  return false;
}

// The template's body is visible in this source alone, so other sources can link only with the
// Enemy types instantiated here; a new one needs its own line.
template bool ActorSteps::handleEvent<Hero>(bw::Object &, const bw::Event *,
                                            const std::function<void()> &);
template bool ActorSteps::handleEvent<Foe>(bw::Object &, const bw::Event *,
                                           const std::function<void()> &);

void ActorSteps::nameSpriteSet(ActorState &state, const std::string &base) {
  state.base_sprite = base;
  state.walk_left_sprite = base + "_walk_left";
  state.walk_right_sprite = base + "_walk_right";
  state.stab_left_sprite = base + "_stab_left";
  state.stab_right_sprite = base + "_stab_right";
  state.shoot_left_sprite = base + "_shoot_left";
  state.shoot_right_sprite = base + "_shoot_right";
}

void ActorSteps::showSprite(bw::Object &body, const std::string &label) {
  body.setSprite(bw::ResourceManager::getInstance().getSprite(label), true);
}

// A step at count 0 starts the walk and lets the caller move; the next one, at count 1, ends it.
// One walk decision of a foe thus covers a column at most.
bool ActorSteps::startWalk(bw::Object &body, ActorState &state) {
  if (state.action_count > 0) {
    stand(body, state);
    return false;
  }
  if (state.action_count == 0) {
    bw::Sprite *sprite = bw::ResourceManager::getInstance().getSprite(
        state.facing == FACING_LEFT ? state.walk_left_sprite : state.walk_right_sprite);
    if (sprite != body.getSprite()) {
      body.setSprite(sprite, true);
    }
    body.setSpriteSlowdown(4);
  }
  return true;
}

void ActorSteps::walkOneColumn(bw::Object &body, const ActorState &state) {
  const int dx = state.facing == FACING_LEFT ? -1 : 1;
  const bw::Position target(body.getPosition().getX() + dx, body.getPosition().getY());
  const int boundary = bw::WorldManager::getInstance().getBoundary().getHorizontal();
  // With a boundary of 160, columns 4 to 158 can be entered; a step to 3 or 159 is dropped and the
  // actor stays where it is.
  if (target.getX() <= 3 || target.getX() >= boundary - 1) {
    return;
  }
  bw::WorldManager::getInstance().moveObject(&body, target);
}

void ActorSteps::stand(bw::Object &body, ActorState &state) {
  state.action = IDLE;
  showSprite(body, state.facing == FACING_LEFT ? state.walk_left_sprite : state.walk_right_sprite);
  body.setSpriteSlowdown(0);
  body.setSpriteIndex(0);
}

void ActorSteps::stab(bw::Object &body, ActorState &state) {
  const bw::Position at = body.getPosition();
  if (state.action_count == 0) {
    if (state.facing == FACING_LEFT) {
      showSprite(body, state.stab_left_sprite);
      body.setPosition(bw::Position(at.getX() - WEAPON_SHIFT, at.getY()));
    } else {
      showSprite(body, state.stab_right_sprite);
    }
    body.setSpriteSlowdown(4);
    return;
  }
  // A stab started at count 0 rests through counts 1 to 11 and ends at 12. Facing left from column
  // 50, the body is at 46 while the sword is out, then at 46 + 4 = 50 again.
  if (state.action_count >= STAB_LENGTH) {
    if (state.facing == FACING_LEFT) {
      body.setPosition(bw::Position(at.getX() + WEAPON_SHIFT, at.getY()));
    }
    stand(body, state);
  }
}

bool ActorSteps::aim(bw::Object &body, const ActorState &state) {
  if (state.action_count == 0) {
    const bw::Position at = body.getPosition();
    if (state.facing == FACING_LEFT) {
      showSprite(body, state.shoot_left_sprite);
      body.setPosition(bw::Position(at.getX() - WEAPON_SHIFT, at.getY()));
    } else {
      showSprite(body, state.shoot_right_sprite);
      // The pistol's columns do not count for collisions.
      bw::Box box = body.getBox();
      box.setHorizontal(box.getHorizontal() - WEAPON_SHIFT);
      body.setBox(box);
    }
    body.setSpriteSlowdown(8);
    return false;
  }
  // False through count 39; at 40 the caller is to fire, which also undoes the left shift.
  return state.action_count >= AIM_LENGTH;
}

void ActorSteps::fire(bw::Object &body, ActorState &state, bw::Color color) {
  const bw::Position at = body.getPosition();
  if (state.facing == FACING_LEFT) {
    // The position is still the shifted one: an actor from column 50 aims at 46, its bullet starts
    // at 45 and the body returns to 50.
    new Bullet(FACING_LEFT, bw::Position(at.getX() - 1, at.getY() + 6), color);
    body.setPosition(bw::Position(at.getX() + WEAPON_SHIFT, at.getY()));
  } else {
    new Bullet(FACING_RIGHT, bw::Position(at.getX() + 12, at.getY() + 6), color);
  }
  stand(body, state);
}

bool ActorSteps::isSwingingSwordAt(const bw::Object &body, const ActorState &state,
                                   const bw::Object *object) {
  if (state.action != STAB || body.getSpriteIndex() != 2) {
    return false;
  }
  // Rows 27 and 22 differ by 5 and can hit, while 27 and 21 do not. The column is the shifted one
  // when the stab faces left.
  return reachesPast(object, state.facing, body.getPosition().getX()) &&
         game_utility::abs(body.getPosition().getY() - object->getPosition().getY()) < 6;
}

// Count and facing must come back together: an actor restored in the middle of a left-facing stab
// needs both to give the shift back at the right step.
void ActorSteps::describeState(bw::StateArchive &archive, ActorState &state) {
  archive.value(state.action_count);
  archive.enumeration(state.facing, FACING_RIGHT);
  archive.value(state.action);
}
