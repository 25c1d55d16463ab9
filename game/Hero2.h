#ifndef HERO2_H
#define HERO2_H

#include "Hero.h"

/// The second player's yellow hero: I jump, J left, L right, O stab, P shoot; Escape
/// ends the game.
class Hero2 : public Hero {
 public:
  Hero2();
  ~Hero2() override;

  void kbd(const bw::EventKeyboard *event) override;
};

#endif
