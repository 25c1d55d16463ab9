#include "ActorSteps.h"

#include "Bullet.h"
#include "EventCollision.h"
#include "EventLevelUp.h"
#include "EventStep.h"
#include "Foe.h"
#include "Hero.h"
#include "ResourceManager.h"
#include "WorldManager.h"
#include "game_utility.h"

namespace {

// Steps a stab lasts before the actor stands again.
const int STAB_LENGTH = 12;
// Steps spent aiming before the bullet leaves.
const int AIM_LENGTH = 40;
// Columns the body moves left while a left-facing sword or pistol is out.
const int WEAPON_SHIFT = 4;

/// The class whose swords kill an Actor.
template <class Actor>
struct EnemyOf;
template <>
struct EnemyOf<Hero> {
  using type = Foe;
};
template <>
struct EnemyOf<Foe> {
  using type = Hero;
};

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
  if (bullet && bullet->headingTowards(self)) {
    return true;
  }
  const Enemy *enemy = either<Enemy>(collision);
  return enemy && enemy->isSwingingSwordAt(self);
}

}  // namespace

template <class Actor>
bool ActorSteps<Actor>::handleEvent(Actor &actor, const bw::Event *event) {
  const std::string type = event->getType();
  if (type == bw::STEP_EVENT) {
    actor.onStep();
    return true;
  }
  if (type == LEVEL_UP_EVENT || (type == bw::COLLISION_EVENT &&
                                 diesInCollision<typename EnemyOf<Actor>::type>(
                                     static_cast<const bw::EventCollision *>(event), &actor))) {
    bw::WorldManager::getInstance().markForDelete(&actor);
    return true;
  }
  return false;
}

template <class Actor>
void ActorSteps<Actor>::nameSpriteSet(Actor &actor, const std::string &base) {
  actor.base_sprite = base;
  actor.walk_left_sprite = base + "_walk_left";
  actor.walk_right_sprite = base + "_walk_right";
  actor.stab_left_sprite = base + "_stab_left";
  actor.stab_right_sprite = base + "_stab_right";
  actor.shoot_left_sprite = base + "_shoot_left";
  actor.shoot_right_sprite = base + "_shoot_right";
}

template <class Actor>
void ActorSteps<Actor>::showSprite(Actor &actor, const std::string &label) {
  actor.setSprite(bw::ResourceManager::getInstance().getSprite(label), true);
}

template <class Actor>
bool ActorSteps<Actor>::startWalk(Actor &actor) {
  if (actor.action_count > 0) {
    stand(actor);
    return false;
  }
  if (actor.action_count == 0) {
    bw::Sprite *sprite = bw::ResourceManager::getInstance().getSprite(
        actor.facing == FACING_LEFT ? actor.walk_left_sprite : actor.walk_right_sprite);
    if (sprite != actor.getSprite()) {
      actor.setSprite(sprite, true);
    }
    actor.setSpriteSlowdown(4);
  }
  return true;
}

template <class Actor>
void ActorSteps<Actor>::walkOneColumn(Actor &actor) {
  const int dx = actor.facing == FACING_LEFT ? -1 : 1;
  const bw::Position target(actor.getPosition().getX() + dx, actor.getPosition().getY());
  const int boundary = bw::WorldManager::getInstance().getBoundary().getHorizontal();
  if (target.getX() <= 3 || target.getX() >= boundary - 1) {
    return;
  }
  bw::WorldManager::getInstance().moveObject(&actor, target);
}

template <class Actor>
void ActorSteps<Actor>::stand(Actor &actor) {
  actor.action = IDLE;
  showSprite(actor, actor.facing == FACING_LEFT ? actor.walk_left_sprite : actor.walk_right_sprite);
  actor.setSpriteSlowdown(0);
  actor.setSpriteIndex(0);
}

template <class Actor>
void ActorSteps<Actor>::stab(Actor &actor) {
  const bw::Position at = actor.getPosition();
  if (actor.action_count == 0) {
    if (actor.facing == FACING_LEFT) {
      showSprite(actor, actor.stab_left_sprite);
      actor.setPosition(bw::Position(at.getX() - WEAPON_SHIFT, at.getY()));
    } else {
      showSprite(actor, actor.stab_right_sprite);
    }
    actor.setSpriteSlowdown(4);
    return;
  }
  if (actor.action_count >= STAB_LENGTH) {
    if (actor.facing == FACING_LEFT) {
      actor.setPosition(bw::Position(at.getX() + WEAPON_SHIFT, at.getY()));
    }
    stand(actor);
  }
}

template <class Actor>
bool ActorSteps<Actor>::aim(Actor &actor) {
  if (actor.action_count == 0) {
    const bw::Position at = actor.getPosition();
    if (actor.facing == FACING_LEFT) {
      showSprite(actor, actor.shoot_left_sprite);
      actor.setPosition(bw::Position(at.getX() - WEAPON_SHIFT, at.getY()));
    } else {
      showSprite(actor, actor.shoot_right_sprite);
      // The pistol's columns do not count for collisions.
      bw::Box box = actor.getBox();
      box.setHorizontal(box.getHorizontal() - WEAPON_SHIFT);
      actor.setBox(box);
    }
    actor.setSpriteSlowdown(8);
    return false;
  }
  return actor.action_count >= AIM_LENGTH;
}

template <class Actor>
void ActorSteps<Actor>::fire(Actor &actor, bw::Color color) {
  const bw::Position at = actor.getPosition();
  if (actor.facing == FACING_LEFT) {
    new Bullet(FACING_LEFT, bw::Position(at.getX() - 1, at.getY() + 6), color);
    actor.setPosition(bw::Position(at.getX() + WEAPON_SHIFT, at.getY()));
  } else {
    new Bullet(FACING_RIGHT, bw::Position(at.getX() + 12, at.getY() + 6), color);
  }
  stand(actor);
}

template <class Actor>
bool ActorSteps<Actor>::isSwingingSwordAt(const Actor &actor, const bw::Object *object) {
  if (actor.action != STAB || actor.getSpriteIndex() != 2) {
    return false;
  }
  return reachesPast(object, actor.facing, actor.getPosition().getX()) &&
         game_utility::abs(actor.getPosition().getY() - object->getPosition().getY()) < 6;
}

template class ActorSteps<Hero>;
template class ActorSteps<Foe>;
