#ifndef BW_NETWORK_TEST_HELPERS_H
#define BW_NETWORK_TEST_HELPERS_H

// What the network play tests share: seeded players and poor networks, the seeds to play
// (BW_SEED replays one), and the inputs that end a game.

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "EventKeyboard.h"
#include "InputFrame.h"
#include "SimulatedNetwork.h"

namespace bwtest {

const int FRAME_MS = 33;
/// The host presses Escape (or closes its window) in this frame, which ends a simulated game on
/// both sides.
const int ESCAPE_FRAME = 240;
/// How long an ended side goes on sending its input for the other to end too, as the
/// session does.
const int64_t LINGER_MS = 3000;

using Filter = std::function<bw::InputFrame(const bw::InputFrame &)>;

inline bw::InputFrame unchanged(const bw::InputFrame &frame) { return frame; }

inline bw::InputFrame pressing(bw::Input::Key key) {
  bw::InputFrame frame;
  frame.addEvent({bw::InputEvent::KEY_PRESS, key, bw::Position()});
  return frame;
}

inline bool presses(const bw::InputFrame &frame, bw::Input::Key key) {
  return frame.hasKeyPress(key);
}

inline bw::InputFrame closing() {
  bw::InputFrame frame;
  frame.addCloseRequest();
  return frame;
}

/// Whether the game ends after a frame of this input, as it does in the game.
inline bool endsTheGame(const bw::InputFrame &frame) {
  return presses(frame, bw::Input::ESCAPE) || frame.hasCloseRequest();
}

/// Presses, releases, clicks and pointer moves a player might make, from a seeded source,
/// as the window gives them (a key without position, a move without button).
class RandomPlayer {
 public:
  RandomPlayer(uint64_t seed, std::vector<bw::Input::Key> new_keys)
      : random(seed), keys(std::move(new_keys)) {}

  bw::InputFrame next() {
    bw::InputFrame frame;
    std::uniform_int_distribution<size_t> which(0, keys.size() - 1);
    std::uniform_int_distribution<int> coordinate(-50, 2000);
    const bw::Input::Key key = keys[which(random)];
    if (percent() < 15) {
      frame.addEvent({bw::InputEvent::KEY_PRESS, key, bw::Position()});
      held.set(key);
    } else if (percent() < 15) {
      frame.addEvent({bw::InputEvent::KEY_RELEASE, key, bw::Position()});
      held.reset(key);
    }
    if (percent() < 5) {
      frame.addEvent({bw::InputEvent::MOUSE_CLICK, bw::MOUSE_LEFT,
                      bw::Position(coordinate(random), coordinate(random))});
    }
    if (percent() < 10) {
      frame.addEvent({bw::InputEvent::MOUSE_MOVE, bw::UNDEFINED_MOUSE_BUTTON,
                      bw::Position(coordinate(random), coordinate(random))});
    }
    frame.setHeld(held);
    return frame;
  }

 private:
  int percent() { return std::uniform_int_distribution<int>(0, 99)(random); }

  std::mt19937_64 random;
  std::vector<bw::Input::Key> keys;
  bw::InputFrame::HeldSet held;
};

/// Conditions of one direction of a poor network, drawn from the seed's source.
inline bw::SimulatedNetwork::Conditions poorConditions(std::mt19937_64 &random) {
  auto uniform = [&random](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };
  bw::SimulatedNetwork::Conditions conditions;
  conditions.delay_ms = static_cast<int>(uniform(0, 120));
  conditions.jitter_ms = static_cast<int>(uniform(0, 40));
  conditions.loss = uniform(0, 0.2);
  conditions.duplication = uniform(0, 0.1);
  conditions.reordering = uniform(0, 0.1);
  return conditions;
}

/// The seeds to play: BW_SEED alone when it is set (to replay a failure), else 1 to count.
inline std::vector<uint64_t> seeds(int count) {
  if (const char *one = std::getenv("BW_SEED")) return {std::strtoull(one, nullptr, 10)};
  std::vector<uint64_t> all(static_cast<size_t>(count));
  std::iota(all.begin(), all.end(), 1);
  return all;
}

inline std::string traceOf(uint64_t seed) {
  return "seed " + std::to_string(seed) + " (BW_SEED runs it alone)";
}

}  // namespace bwtest

#endif
