#ifndef ACTOR_STEPS_H
#define ACTOR_STEPS_H

#include <functional>
#include <string>

#include "ActorState.h"
#include "Color.h"
#include "Object.h"

namespace bw {
class Event;
class StateArchive;
}  // namespace bw

/// The action steps heroes and foes share, written once over an actor's body (the object
/// that moves and shows the sprites) and its state. What only one kind of actor does
/// (sounds, shot counting, keeping distance) stays in its class.
class ActorSteps {
 public:
  /// The events both kinds of actor take alike: a step runs on_step; a level-up, or a
  /// collision with a bullet flying towards the body or an Enemy's sword hitting it, marks
  /// the body for deletion. False for every other event.
  template <class Enemy>
  static bool handleEvent(bw::Object &body, const bw::Event *event,
                          const std::function<void()> &on_step);

  /// Names the seven sprite labels of the set whose labels start with base.
  static void nameSpriteSet(ActorState &state, const std::string &base);
  static void showSprite(bw::Object &body, const std::string &label);

  /// The walk's first step shows the walking sprite of the facing and answers true: walk
  /// on. A later step stands and answers false.
  static bool startWalk(bw::Object &body, ActorState &state);
  /// One column in the facing direction, unless that reaches the screen's edge columns.
  static void walkOneColumn(bw::Object &body, const ActorState &state);
  /// Idle, on frame 0 of the walking sprite of the facing, not animated.
  static void stand(bw::Object &body, ActorState &state);
  /// The stabbing sprite on the first step (shifted left when facing left); stands again
  /// once the stab has run its length.
  static void stab(bw::Object &body, ActorState &state);
  /// The aiming sprite on the first step (shifted left when facing left, narrowed when
  /// facing right); true once the aim has run its length and the shot may leave.
  static bool aim(bw::Object &body, const ActorState &state);
  /// A bullet of colour from the pistol's mouth; the shift given back, the actor stands.
  static void fire(bw::Object &body, ActorState &state, bw::Color color);
  /// Describes what the actor is doing: the action's step count, the facing and the action.
  /// The sprite labels are not state: each class names the same ones when it is made.
  static void describeState(bw::StateArchive &archive, ActorState &state);
  /// True while the third frame of the actor's stab shows and the object stands on the
  /// facing side within 6 rows.
  static bool isSwingingSwordAt(const bw::Object &body, const ActorState &state,
                                const bw::Object *object);
};

#endif
