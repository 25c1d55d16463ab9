#ifndef CORPORAL_H
#define CORPORAL_H

#include "Foe.h"

/// A red foe with a pistol: its 23-decision cycle ends in a shot when no comrade stands
/// between it and the nearest hero, else in a stab.
class Corporal : public Foe {
 public:
  Corporal();
  ~Corporal() override;

  void onStep() override;
  void makeDecision() override;
};

#endif
