/*
 * Gives the hero player 2's sprites and key table; Escape sets game over before the key is looked
 * up.
 */
#include "Hero2.h"

#include "GameManager.h"
#include "PirateKeys.h"

Hero2::Hero2() { useSpriteSet("pirate2", 2, "Hero2::Hero2 sprite 'pirate2' not found"); }

Hero2::~Hero2() {}

void Hero2::kbd(const bw::EventKeyboard *event) {
  if (event->getKey() == bw::Input::ESCAPE) {
    bw::GameManager::getInstance().setGameOver(true);
  }
  chooseAction(event->getKey(), PirateKeys::of(2));
}
