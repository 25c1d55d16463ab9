#ifndef BW_WALKER_WORLD_H
#define BW_WALKER_WORLD_H

// A world of one object whose place tells every frame and every key press apart, for the
// tests of the network sessions with a real world and a real loop.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Event.h"
#include "EventKeyboard.h"
#include "GameManager.h"
#include "Object.h"
#include "Position.h"
#include "RandomSource.h"
#include "ReplayPlayer.h"
#include "SimulatedNetwork.h"
#include "TestObjects.h"
#include "VirtualTimeSource.h"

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

/// A simulated network of seed 7, a little slow and lossy, connected, with its clock at the
/// moment both sides see the connection.
struct ConnectedNetwork {
  ConnectedNetwork() : network(clock, 7) {
    network.setConditions({10, 5, 0.1, 0, 0});
    network.connect();
    clock.advance(network.roundTrip(0));
  }

  bw::VirtualTimeSource clock;
  bw::SimulatedNetwork network;
};

/// Plays the recording in a fresh walker world: it must verify to its end, with its frames.
inline void expectRecordingVerifies(const std::string &path, int64_t frames) {
  WalkerWorld world;
  bw::ReplayPlayer player;
  ASSERT_EQ(player.open(path), 0);
  WalkerWorld::game().setSession(&player);
  WalkerWorld::game().run();
  player.finish();
  EXPECT_EQ(player.getOutcome(), bw::ReplayPlayer::ENDED) << player.getMessage();
  EXPECT_EQ(player.getFrames(), frames);
}

}  // namespace bwtest

#endif
