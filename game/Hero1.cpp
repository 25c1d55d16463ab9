/*
 * Gives the hero player 1's sprites and key table; chooseAction does the rest.
 */
#include "Hero1.h"

#include "PirateKeys.h"

Hero1::Hero1() { useSpriteSet("pirate1", 1, "Hero1::Hero1 sprite 'pirate1' not found"); }

Hero1::~Hero1() {}

void Hero1::kbd(const bw::EventKeyboard *event) {
  chooseAction(event->getKey(), PirateKeys::of(1));
}
