#ifndef BW_ROLLBACK_SIDE_H
#define BW_ROLLBACK_SIDE_H

// One machine of a simulated rollback game, with a toy game in place of a world: the rollback
// tests play two of them, or one against the real session.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "InputFrame.h"
#include "MemoryLink.h"
#include "NetworkTestHelpers.h"
#include "RollbackCore.h"
#include "SimulatedNetwork.h"
#include "StateHash.h"
#include "TimeSource.h"

namespace bwtest {

/// A game of a few numbers that both sides' input drives, as a world would: held keys, presses,
/// releases and pointer events each change it their own way, so that a frame played with
/// other input shows in its hash. It is copied whole to be saved and restored.
struct ToyGame {
  uint64_t steps = 0;
  uint64_t walked = 0;
  uint64_t pressed = 1;
  uint64_t pointed = 0;

  void step(const bw::InputFrame &input) {
    steps++;
    for (int i = 0; i < bw::InputFrame::HELD_COUNT; i++) {
      if (input.getHeld().test(i)) walked += (static_cast<uint64_t>(i) + 1) * steps;
    }
    for (const bw::InputEvent &event : input.getEvents()) {
      const auto code = static_cast<uint64_t>(event.code);
      if (event.kind == bw::InputEvent::KEY_PRESS) pressed = pressed * 31 + code + 1;
      if (event.kind == bw::InputEvent::KEY_RELEASE) pressed = pressed * 17 + code;
      if (event.kind == bw::InputEvent::MOUSE_CLICK || event.kind == bw::InputEvent::MOUSE_MOVE) {
        pointed = pointed * 7 + static_cast<uint64_t>(event.position.getX() * 3 +
                                                      event.position.getY() + event.kind);
      }
    }
  }

  uint64_t hash() const {
    bw::StateHash state;
    for (const uint64_t value : {steps, walked, pressed, pointed}) {
      state.add(static_cast<int64_t>(value));
    }
    return state.digest();
  }
};

/// One machine of a simulated rollback game, with a toy game in place of the world, as the
/// session plays it: it keeps the game as it was before each unconfirmed frame, puts it back
/// and plays again when the core says a prediction was wrong, and ends once a frame with
/// Escape or a close request in it is confirmed.
class RollbackSide : public SimulatedMachine<bw::RollbackCore> {
 public:
  RollbackSide(bw::SimulatedNetwork &network, int side, int input_delay, int64_t start_ms,
               std::function<bw::InputFrame()> new_source, Filter peer_filter = unchanged)
      : SimulatedMachine(
            network, side,
            {side, input_delay, std::move(peer_filter), [this] { return game.hash(); }}, start_ms,
            std::move(new_source)) {}

  int64_t framesPlayed() const { return static_cast<int64_t>(confirmed.size()); }

  /// What this side does at the clock's now.
  void tick() {
    if (!frameDue(present)) return;
    replay();
    if (ending < 0 && core.canPlay(present)) {
      play(present);
      framePlayed();
    } else if (ending < 0 || core.getConfirmed() <= ending) {
      if (!core.keepWaiting(present)) end();
      return;
    }
    takeConfirmed();
    if (ending >= 0 && core.getConfirmed() > ending) core.end();
    if (core.getOutcome() != bw::RollbackCore::PLAYING) end();
  }

  /// The confirmed frames' input, in order, as a recorder is told of it.
  std::vector<bw::InputFrame> confirmed;
  /// The game, and the same game played with the confirmed input alone.
  ToyGame game;
  ToyGame reference;
  /// Once this many frames are played, each frame this side plays changes its game a little
  /// more.
  int64_t differs_from = -1;

 private:
  void play(int64_t frame) {
    saved[frame % saved.size()] = game;
    bw::InputFrame input;
    core.play(frame, input);
    game.step(input);
    if (differs_from >= 0 && frame + 1 >= differs_from) game.walked++;
    present = frame + 1;
    core.frameDone(frame);
    takeConfirmed();
    if (endsTheGame(input)) ending = frame;
  }

  /// Takes the frames confirmed since, as a recorder would.
  void takeConfirmed() {
    int64_t frame = 0;
    bw::InputFrame input;
    while (core.nextConfirmed(frame, input)) {
      EXPECT_EQ(frame, static_cast<int64_t>(confirmed.size()));
      confirmed.push_back(input);
      reference.step(input);
    }
  }

  void replay() {
    const int64_t from = core.replayFrom();
    if (from < 0) return;
    ASSERT_GE(from, present - static_cast<int64_t>(saved.size()));
    const int64_t until = present;
    game = saved[from % saved.size()];
    ending = -1;
    for (present = from; present < until && ending < 0;) play(present);
  }

  /// The game before each frame not yet confirmed, by frame.
  std::array<ToyGame, bw::RollbackCore::MAX_PREDICTION + 1> saved;
  int64_t present = 0;
  /// The frame whose input ends the game, once played; it ends when that frame is confirmed.
  int64_t ending = -1;
};

}  // namespace bwtest

#endif
