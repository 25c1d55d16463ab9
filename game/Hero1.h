#ifndef HERO1_H
#define HERO1_H

#include "Hero.h"

/// The first player's hero: W jump, A left, D right, E stab, R shoot.
class Hero1 : public Hero {
 public:
  Hero1();
  ~Hero1() override;

  void kbd(const bw::EventKeyboard *event) override;
};

#endif
