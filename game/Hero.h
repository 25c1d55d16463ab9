#ifndef HERO_H
#define HERO_H

#include <string>

#include "ActorState.h"
#include "Color.h"
#include "EventKeyboard.h"
#include "Object.h"
#include "PirateKeys.h"

/// A player's pirate: walks, jumps, stabs and fires three shots, driven by keys and
/// step events; dies from one bullet or sword hit. Owned by the world; spawned by levels.
class Hero : public bw::Object {
 public:
  Hero();
  /// Tells the current level that this hero is gone.
  ~Hero() override;

  int eventHandler(const bw::Event *event) override;
  /// The sprite, then one "=>" marker per shot left on the player's row.
  void draw() override;
  void describeState(bw::StateArchive &archive) override;
  /// Turns a key into an action; the base hero has no keys.
  virtual void kbd(const bw::EventKeyboard *event);

  /// True while the third frame of this hero's stab shows and the object stands on
  /// the facing side within 6 rows.
  bool isSwingingSwordAt(const bw::Object *object) const;

  int getAction() const;
  int getActionCount() const;
  FACING getFacing() const;
  int getBullets() const;
  int getPlayer() const;

 protected:
  /// Starts the action of a key of the table while idle or walking.
  void chooseAction(bw::Input::Key key, const PirateKeys &keys);
  /// Uses the seven animations whose labels start with base, and shows base itself.
  void useSpriteSet(const std::string &base, int player, const char *missing_message);

 private:
  void onStep();
  void move();
  void stand();
  void jump();
  void stab();
  void shoot();
  bw::Color spriteColor() const;

  ActorState state;
  int player;
  int bullets;
};

#endif
