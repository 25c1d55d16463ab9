#ifndef ACTOR_STATE_H
#define ACTOR_STATE_H

#include <string>

/// The way a hero, foe or bullet looks.
enum FACING {
  UNDEFINED_FACING = 0,
  FACING_LEFT = 1,
  FACING_RIGHT = 2,
};

/// What a hero or foe is doing; any other value counts as IDLE.
enum ActorAction {
  MOVE = 0,
  JUMP = 1,
  STAB = 2,
  SHOOT = 3,
  IDLE = 5,
};

/// What a hero or foe is doing and the labels of its seven sprites: the state that the
/// shared steps work on, one held by each actor.
struct ActorState {
  /// Steps the action has run; -1 before the first action.
  int action_count = -1;
  FACING facing = UNDEFINED_FACING;
  int action = IDLE;
  std::string base_sprite;
  std::string walk_left_sprite;
  std::string walk_right_sprite;
  std::string stab_left_sprite;
  std::string stab_right_sprite;
  std::string shoot_left_sprite;
  std::string shoot_right_sprite;
};

#endif
