#include "Hero1.h"

Hero1::Hero1() { useSpriteSet("pirate1", 1, "Hero1::Hero1 sprite 'pirate1' not found"); }

Hero1::~Hero1() {}

void Hero1::kbd(const bw::EventKeyboard *event) {
  static const Keys keys = {bw::Input::W, bw::Input::A, bw::Input::D, bw::Input::E, bw::Input::R};
  chooseAction(event->getKey(), keys);
}
