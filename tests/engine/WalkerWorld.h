#ifndef BW_WALKER_WORLD_H
#define BW_WALKER_WORLD_H

// A world of one object whose place tells every frame and every key press apart, for the
// tests of the network sessions with a real world and a real loop.

#include "Event.h"
#include "EventKeyboard.h"
#include "GameManager.h"
#include "Object.h"
#include "Position.h"
#include "RandomSource.h"
#include "TestObjects.h"

namespace bwtest {

/// Walks a column right every frame and a row down at each key press, so that the world's
/// state tells every frame and every input apart.
class Walker : public bw::Object {
 public:
  int eventHandler(const bw::Event *event) override {
    const bw::Position at = getPosition();
    if (event->getType() == bw::STEP_EVENT) setPosition(bw::Position(at.getX() + 1, at.getY()));
    if (event->getType() == bw::KEYBOARD_EVENT &&
        static_cast<const bw::EventKeyboard *>(event)->getAction() == bw::KEY_PRESSED) {
      setPosition(bw::Position(at.getX(), at.getY() + 1));
    }
    return 0;
  }
};

/// A fresh world with one walker, as at the start of a game, on a headless unpaced loop.
class WalkerWorld {
 public:
  WalkerWorld() {
    bwtest::world().startUp();
    bw::RandomSource::getInstance().seed(1);
    game().setGameOver(false);
    game().setHeadless(true);
    game().setPaced(false);
    walker = new Walker;
  }
  ~WalkerWorld() {
    game().setSession(nullptr);
    bwtest::world().shutDown();
  }
  WalkerWorld(const WalkerWorld &) = delete;
  WalkerWorld &operator=(const WalkerWorld &) = delete;

  static bw::GameManager &game() { return bw::GameManager::getInstance(); }

  /// The world's one object; the world owns it.
  Walker *walker;
};

}  // namespace bwtest

#endif
