/*
 * Turns arrow keys into moves of one cell and puts the walker back at its starting place when it
 * leaves the world. Handled events answer 1, and ignored ones, such as other keys, answer 0.
 */
#include "Walker.h"

#include <brimwick/EventKeyboard.h>
#include <brimwick/EventOut.h>
#include <brimwick/LogManager.h>
#include <brimwick/ResourceManager.h>
#include <brimwick/WorldManager.h>

Walker::Walker() {
  setType("Walker");
  // [sprite]
  setSprite(bw::ResourceManager::getInstance().getSprite("walker"));
  setSpriteSlowdown(8);
  // [sprite]
  setPosition(bw::Position(80, 24));
}

int Walker::eventHandler(const bw::Event *event) {
  // [moving]
  if (event->getType() == bw::KEYBOARD_EVENT) {
    const auto *keyboard = static_cast<const bw::EventKeyboard *>(event);
    // A key's release would otherwise repeat the move its press already made.
    if (keyboard->getAction() == bw::KEY_RELEASED) return 0;
    const bw::Input::Key key = keyboard->getKey();
    // Each comparison counts as 0 or 1, so the left arrow gives 0 - 1 = -1 and a key that is
    // neither arrow gives 0.
    const int dx = (key == bw::Input::RIGHT_ARROW) - (key == bw::Input::LEFT_ARROW);
    const int dy = (key == bw::Input::DOWN_ARROW) - (key == bw::Input::UP_ARROW);
    if (dx == 0 && dy == 0) return 0;
    const bw::Position where = getPosition();
    // Refused (-1) when a blocking object is in the way.
    bw::WorldManager::getInstance().moveObject(this,
                                               bw::Position(where.getX() + dx, where.getY() + dy));
    return 1;
  }
  // [moving]
  // [colliding]
  if (event->getType() == bw::OUT_EVENT) {
    bw::LogManager::getInstance().writeLog("Walker: left the world, back to the middle");
    bw::WorldManager::getInstance().moveObject(this, bw::Position(80, 24));
    return 1;
  }
  // [colliding]
  return 0;
}
