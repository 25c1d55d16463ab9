#ifndef BW_NETWORK_TEST_HELPERS_H
#define BW_NETWORK_TEST_HELPERS_H

// What the network play tests share: seeded players and poor networks, the seeds to play
// (BW_SEED replays one), and the inputs that end a game.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "EventKeyboard.h"
#include "InputExchange.h"
#include "InputFrame.h"
#include "MemoryLink.h"
#include "SimulatedNetwork.h"
#include "TimeSource.h"
#include "VirtualTimeSource.h"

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

/// A frame that presses the key without holding it.
inline bw::InputFrame pressOnly(bw::Input::Key key) {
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

/// How a simulated side behaves.
enum SideMode {
  PLAYS,    ///< plays as a machine should
  SILENT,   ///< stopped: nothing more is sent or read (a killed process)
  REPEATS,  ///< stuck: reads and re-sends its input, but never samples nor plays again
};

/// One machine of a simulated game with a core of either protocol on its end of the network,
/// as the game loop drives it: a frame every FRAME_MS of the virtual clock, its input sampled
/// from the source first, a little time given back when it runs ahead, and once ended, its
/// input given a while to the other side, which may still need it, before it leaves. The
/// protocol's side says what a due frame does.
template <class Core>
class SimulatedMachine {
 public:
  SimulatedMachine(bw::SimulatedNetwork &network, int side, bw::ExchangeSetup setup,
                   int64_t start_ms, std::function<bw::InputFrame()> new_source)
      : clock(network.getClock()),
        link(network.link(side)),
        core(link, clock, std::move(setup)),
        source(std::move(new_source)),
        next_frame_at(start_ms) {}

  bool isDone() const { return mode != PLAYS || (ended && left); }

  const bw::TimeSource &clock;
  bw::MemoryLink &link;
  Core core;
  SideMode mode = PLAYS;
  /// When the game ended on this side.
  int64_t ended_at = -1;

 protected:
  /// Services the link at the clock's now; whether the frame is due, its input sampled.
  bool frameDue(int64_t frame) {
    if (mode == SILENT) return false;
    link.service(0);
    core.update();
    if (mode == REPEATS || ended) {
      if (mode == PLAYS && !left && !lingers()) {
        link.leave();
        left = true;
      }
      return false;
    }
    const int64_t now = clock.nowMs();
    if (now < next_frame_at || sampled) return now >= next_frame_at;
    core.addLocalInput(source());
    sampled = true;
    core.update();
    if (core.framesAhead(frame, FRAME_MS) == 0) return true;
    next_frame_at = now + 2;
    return false;
  }

  /// After a frame is played: the next is sampled anew; a late frame moves the beat on
  /// rather than hurrying the next ones.
  void framePlayed() {
    sampled = false;
    next_frame_at = std::max(next_frame_at + FRAME_MS, clock.nowMs());
  }

  void end() {
    ended = true;
    ended_at = clock.nowMs();
  }

 private:
  bool lingers() const { return core.peerNeedsInput() && clock.nowMs() - ended_at < LINGER_MS; }

  std::function<bw::InputFrame()> source;
  int64_t next_frame_at;
  bool sampled = false;
  bool ended = false;
  bool left = false;
};

/// Two machines playing one game over a simulated network whose conditions the seed draws,
/// each with a seeded player's input (the host ends it with Escape in ESCAPE_FRAME) unless a
/// test gives its own. The protocol's game makes the sides with startSides; they start once
/// connected, the joiner up to a frame after the host.
template <class Side>
class SimulatedPair {
 public:
  /// Runs a millisecond at a time until both sides are done, the condition holds or the
  /// limit has passed; whether it stopped before the limit.
  bool run(
      const std::function<bool()> &until = [] { return false; }, int64_t limit_ms = 60000) {
    const int64_t end = clock.nowMs() + limit_ms;
    while (clock.nowMs() < end) {
      if (host().isDone() && joiner().isDone()) return true;
      if (until()) return true;
      clock.advance(1);
      for (auto &side : sides) side->tick();
    }
    return false;
  }

  /// Runs until the side has played the frames (with its final input).
  void runUntilPlayed(int side, int64_t frames) {
    ASSERT_TRUE(run([&] { return sides[side]->framesPlayed() >= frames; }));
  }

  Side &host() { return *sides[0]; }
  Side &joiner() { return *sides[1]; }

  bw::VirtualTimeSource clock;
  bw::SimulatedNetwork network;
  /// What the host does in ESCAPE_FRAME.
  bw::InputFrame host_ending = pressOnly(bw::Input::ESCAPE);
  /// The next frame of each side's input, when a test wants to give it; else its player's.
  std::function<bw::InputFrame(int64_t frame)> host_input_override;
  std::function<bw::InputFrame(int64_t frame)> joiner_input_override;

 protected:
  explicit SimulatedPair(uint64_t seed)
      : network(clock, seed),
        random(seed),
        host_player(seed * 2, {bw::Input::A, bw::Input::D, bw::Input::W, bw::Input::E}),
        joiner_player(seed * 2 + 1, {bw::Input::J, bw::Input::L, bw::Input::I, bw::Input::O}) {
    network.setConditions(0, poorConditions(random));
    network.setConditions(1, poorConditions(random));
    network.connect();
  }

  /// Makes the two sides with their input delays; the host's input from the joiner passes
  /// host_filter.
  void startSides(int host_delay, int joiner_delay, Filter host_filter) {
    const int64_t start = network.roundTrip(0);
    const int64_t joiner_start = start + std::uniform_int_distribution<int>(0, FRAME_MS)(random);
    sides.push_back(std::make_unique<Side>(
        network, 0, host_delay, start, [this] { return hostInput(); }, std::move(host_filter)));
    sides.push_back(std::make_unique<Side>(
        network, 1, joiner_delay, joiner_start, [this] { return joinerInput(); }, unchanged));
  }

  std::mt19937_64 random;

 private:
  bw::InputFrame hostInput() {
    const int64_t frame = host_sampled++;
    if (host_input_override) return host_input_override(frame);
    return frame == ESCAPE_FRAME ? host_ending : host_player.next();
  }

  bw::InputFrame joinerInput() {
    const int64_t frame = joiner_sampled++;
    if (joiner_input_override) return joiner_input_override(frame);
    return joiner_player.next();
  }

  RandomPlayer host_player;
  RandomPlayer joiner_player;
  int64_t host_sampled = 0;
  int64_t joiner_sampled = 0;
  std::vector<std::unique_ptr<Side>> sides;
};

/// Plays games of Game (two simulated sides) in which one side's state goes apart once it
/// has played a number of frames: both sides must stop, naming the first hash frame after it.
/// `also` checks more of each game, given that frame.
template <class Game>
void expectStatesApartCaught(const std::function<void(Game &, int64_t caught_at)> &also) {
  struct Case {
    int differs_side;
    int64_t differs_from;
    int64_t caught_at;
  };
  const std::vector<Case> cases = {{0, 0, 30}, {1, 31, 60}, {1, 60, 60}, {0, 125, 150}};
  for (const Case &c : cases) {
    for (const uint64_t seed : seeds(10)) {
      SCOPED_TRACE("side " + std::to_string(c.differs_side) + " differs from frame " +
                   std::to_string(c.differs_from) + ", " + traceOf(seed));
      Game game(seed);
      (c.differs_side == 0 ? game.host() : game.joiner()).differs_from = c.differs_from;
      ASSERT_TRUE(game.run());
      const std::string message =
          "the two games went apart: their states differ at frame " + std::to_string(c.caught_at);
      for (auto *side : {&game.host(), &game.joiner()}) {
        EXPECT_EQ(side->core.getOutcome(), bw::InputExchange::DIFFERS);
        EXPECT_EQ(side->core.getMessage(), message);
      }
      also(game, c.caught_at);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

/// Plays games of Game until the joiner has played 100 frames, then stops it (silent, or only
/// repeating itself): the host must end as lost 10 to 11 s later. `also` checks more.
template <class Game>
void expectStoppedPeerLost(const std::function<void(Game &)> &also) {
  for (const SideMode mode : {SILENT, REPEATS}) {
    for (const uint64_t seed : seeds(10)) {
      SCOPED_TRACE(std::string(mode == SILENT ? "silent" : "repeating") + ", " + traceOf(seed));
      Game game(seed);
      game.runUntilPlayed(1, 100);
      game.joiner().mode = mode;
      const int64_t stopped_at = game.clock.nowMs();
      ASSERT_TRUE(game.run([&] { return game.host().ended_at >= 0; }));
      const bw::InputExchange &host = game.host().core;
      EXPECT_EQ(host.getOutcome(), bw::InputExchange::LOST);
      EXPECT_EQ(host.getMessage(), "nothing heard from the other pirate for 10 s");
      // The wait starts once the input already on its way is played.
      const int64_t lost_after = game.host().ended_at - stopped_at;
      EXPECT_GE(lost_after, bw::InputExchange::LOST_AFTER_MS);
      EXPECT_LE(lost_after, bw::InputExchange::LOST_AFTER_MS + 1000);
      also(game);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace bwtest

#endif
