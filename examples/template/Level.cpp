/*
 * Sets up the level by making its walker, then waits for Escape to end the game.
 */
#include "Level.h"

#include <brimwick/EventKeyboard.h>
#include <brimwick/GameManager.h>
#include <brimwick/LogManager.h>

#include "Walker.h"

Level::Level() {
  setType("Level");
  // The level has no sprite and touches nothing.
  setSolidness(bw::INTANGIBLE);
  // The pointer is not kept, because the world owns every object.
  new Walker;
  bw::LogManager::getInstance().writeLog("Level: built");
}

int Level::eventHandler(const bw::Event *event) {
  // [events]
  if (event->getType() == bw::KEYBOARD_EVENT) {
    const auto *keyboard = static_cast<const bw::EventKeyboard *>(event);
    // Only the press counts; other events fall through and return 0 as not handled.
    if (keyboard->getKey() == bw::Input::ESCAPE && keyboard->getAction() == bw::KEY_PRESSED) {
      bw::GameManager::getInstance().setGameOver();
      return 1;
    }
  }
  // [events]
  return 0;
}
