#ifndef ACTOR_STEPS_H
#define ACTOR_STEPS_H

#include <string>

#include "Color.h"
#include "Object.h"

namespace bw {
class Event;
}

/// The action steps heroes and foes share, written once over the actor's own fields.
/// Actor is Hero or Foe, each of which makes ActorSteps of itself a friend; what only one
/// of them does (sounds, shot counting, keeping distance) stays in its class.
template <class Actor>
class ActorSteps {
 public:
  /// The events both kinds of actor take alike: a step runs the actor's onStep; a level-up,
  /// or a collision with a bullet flying towards it or an enemy sword hitting it, marks it
  /// for deletion. False for every other event.
  static bool handleEvent(Actor &actor, const bw::Event *event);

  /// Names the seven sprite labels of the set whose labels start with base.
  static void nameSpriteSet(Actor &actor, const std::string &base);
  static void showSprite(Actor &actor, const std::string &label);

  /// The walk's first step shows the walking sprite of the facing and answers true: walk
  /// on. A later step stands and answers false.
  static bool startWalk(Actor &actor);
  /// One column in the facing direction, unless that reaches the screen's edge columns.
  static void walkOneColumn(Actor &actor);
  /// Idle, on frame 0 of the walking sprite of the facing, not animated.
  static void stand(Actor &actor);
  /// The stabbing sprite on the first step (shifted left when facing left); stands again
  /// once the stab has run its length.
  static void stab(Actor &actor);
  /// The aiming sprite on the first step (shifted left when facing left, narrowed when
  /// facing right); true once the aim has run its length and the shot may leave.
  static bool aim(Actor &actor);
  /// A bullet of colour from the pistol's mouth; the shift given back, the actor stands.
  static void fire(Actor &actor, bw::Color color);
  /// True while the third frame of the actor's stab shows and the object stands on the
  /// facing side within 6 rows.
  static bool isSwingingSwordAt(const Actor &actor, const bw::Object *object);
};

#endif
