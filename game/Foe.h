#ifndef FOE_H
#define FOE_H

#include <string>

#include "ActorState.h"
#include "Object.h"

/// An enemy pirate: decides on every idle step, walks towards the nearest hero in short
/// steps keeping its distance from the comrade ahead, and stabs now and then. Owned by
/// the world; spawned by levels, each one counted by the current level.
class Foe : public bw::Object {
 public:
  Foe();
  /// Counts this foe off the current level.
  ~Foe() override;

  int eventHandler(const bw::Event *event) override;
  void describeState(bw::StateArchive &archive) override;
  /// Decides when idle, then runs one step of the action.
  virtual void onStep();
  /// Chooses the action and facing of the next action and restarts its step count.
  virtual void makeDecision();

  /// The hero's sword test, on this foe's stab.
  bool isSwingingSwordAt(const bw::Object *object) const;

  int getAction() const;
  int getActionCount() const;
  FACING getFacing() const;
  int getDecisionCount() const;

 protected:
  /// Uses the seven animations whose labels start with base, and shows base itself.
  void useSpriteSet(const std::string &base);
  /// Starts a decided action facing the nearest hero (right when there is none).
  void decide(int new_action);

  int decision_count;

 private:
  void move();
  void stand();
  void stab();
  void shoot();

  ActorState state;
};

#endif
