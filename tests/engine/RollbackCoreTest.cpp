/*
 * Plays whole toy games between two RollbackSide machines over a simulated network and checks what
 * their rollback cores confirm, replay, drop and report at the end. A seed fixes each game,
 * including the input delays, so a failure can be repeated from the seed in its trace. Two tests
 * hand RollbackGame to scenarios shared through the network helpers and add only the checks that
 * concern rollback. The last one injects input messages of its own into a running game.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "EventKeyboard.h"
#include "InputFrame.h"
#include "MemoryLink.h"
#include "NetMessage.h"
#include "NetworkTestHelpers.h"
#include "RollbackCore.h"
#include "RollbackSide.h"
#include "SimulatedNetwork.h"
#include "StateHash.h"
#include "TestObjects.h"
#include "VirtualTimeSource.h"

namespace {

using namespace bwtest;  // NOLINT(google-build-using-namespace): the helpers read as the test's own

/// Two machines playing one toy game with rollback, each side with an input delay (0, 1 or 2
/// frames) of its own that the seed draws.
class RollbackGame : public SimulatedPair<RollbackSide> {
 public:
  // The base is built first, so its random generator is ready when the delays are drawn. The sides
  // can start only after that, as each needs its delay.
  explicit RollbackGame(uint64_t seed) : SimulatedPair(seed) {
    for (int &delay : delays) delay = std::uniform_int_distribution<int>(0, 2)(random);
    startSides(delays[0], delays[1], unchanged);
  }

  /// Each side's input delay.
  std::array<int, 2> delays{};
};

/// Both sides confirmed the same frames, to the frame of the host's Escape, ended together
/// without a message dropped, and their games are the games the confirmed input makes.
void expectConfirmedAlike(RollbackGame &game) {
  RollbackSide &host = game.host();
  RollbackSide &joiner = game.joiner();
  EXPECT_TRUE(host.confirmed == joiner.confirmed);
  // Input sampled in one frame is played the delay later, and frames count from 0. With a host
  // delay of 2 the last confirmed frame is ESCAPE_FRAME + 2, which makes ESCAPE_FRAME + 3 frames.
  EXPECT_EQ(host.confirmed.size(), static_cast<size_t>(ESCAPE_FRAME + game.delays[0] + 1));
  EXPECT_EQ(host.core.getOutcome(), bw::RollbackCore::ENDED) << host.core.getMessage();
  EXPECT_EQ(joiner.core.getOutcome(), bw::RollbackCore::PEER_LEFT) << joiner.core.getMessage();
  for (RollbackSide *side : {&host, &joiner}) {
    EXPECT_EQ(side->link.getDropped(), 0);
    // The game was also played with predicted input and put back, while the reference stepped
    // through confirmed input alone. Equal hashes mean that no wrong prediction left a trace.
    EXPECT_EQ(side->game.hash(), side->reference.hash()) << "the game is the confirmed input's";
    EXPECT_LE(side->core.getLongestRollback(), bw::RollbackCore::MAX_PREDICTION);
  }
}

TEST(RollbackCore, BothSidesConfirmTheSameInputOverPoorNetworks) {
  bwtest::ScopedLog log;
  // Summed over all the games, since a single one may need few rollbacks. The checks at the end
  // keep the test from passing on networks too good to cause any.
  int64_t rollbacks = 0;
  int64_t longest = 0;
  for (const uint64_t seed : seeds(300)) {
    SCOPED_TRACE(traceOf(seed));
    RollbackGame game(seed);
    ASSERT_TRUE(game.run());
    expectConfirmedAlike(game);
    for (RollbackSide *side : {&game.host(), &game.joiner()}) {
      rollbacks += side->core.getRollbacks();
      longest = std::max(longest, side->core.getLongestRollback());
    }
    // Stops at the first failing seed, so that one fault isn't reported for hundreds of games.
    if (HasFailure()) break;
  }
  EXPECT_GT(rollbacks, 1000) << "the networks were poor enough to make the sides play again";
  EXPECT_GT(longest, 2) << "and far enough apart to play several frames again at once";
}

TEST(RollbackCore, AStateThatGoesApartIsCaughtAtTheNextConfirmedHashOnBothSides) {
  bwtest::ScopedLog log;
  expectStatesApartCaught<RollbackGame>([](RollbackGame &game, int64_t caught_at) {
    for (RollbackSide *side : {&game.host(), &game.joiner()}) {
      // A hash is compared only for confirmed frames, so each side must have confirmed at least up
      // to the frame where the difference was caught.
      EXPECT_GE(side->core.getConfirmed(), caught_at);
    }
  });
}

TEST(RollbackCore, APeerThatStopsOrOnlyRepeatsItselfIsLostAfterTheLimit) {
  bwtest::ScopedLog log;
  expectStoppedPeerLost<RollbackGame>([](RollbackGame &game) {
    const bw::RollbackCore &host = game.host().core;
    // Equality checks both directions: the host neither waits before the limit nor plays beyond
    // it.
    EXPECT_EQ(host.getPlayed() - host.getConfirmed(), bw::RollbackCore::MAX_PREDICTION)
        << "it predicted as far as it may, and no further";
  });
}

TEST(RollbackCore, InputThatChangesAConfirmedFrameOrRunsTooFarAheadIsRefused) {
  bwtest::ScopedLog log;
  const int64_t frame = 80;
  // The joiner presses J every third frame it samples, which it plays its delay later.
  auto joiner_input = [](int64_t sampled) {
    return sampled % 3 == 0 ? pressOnly(bw::Input::J) : bw::InputFrame();
  };
  auto inputs = [](int64_t first_frame, const std::vector<bw::InputFrame> &frames) {
    bw::NetMessage message;
    message.type = bw::NetMessage::INPUTS;
    message.first_frame = first_frame;
    message.inputs = frames;
    return bw::encodeMessage(message);
  };
  struct Case {
    std::string name;
    /// The message, given the joiner's real input of the frame.
    std::function<std::vector<uint8_t>(const bw::InputFrame &real)> bytes;
    // How many messages the host's link is expected to drop.
    int64_t dropped;
  };
  const std::vector<Case> cases = {
      {"the same input sent again",
       [&](const bw::InputFrame &real) { return inputs(frame, {real}); }, 0},
      {"a confirmed frame's input changed",
       [&](const bw::InputFrame &real) {
         // One more key press makes the input differ from the real one, whether or not that frame
         // had a J in it.
         bw::InputFrame changed = real;
         changed.addEvent({bw::InputEvent::KEY_PRESS, bw::Input::L, bw::Position()});
         return inputs(frame, {changed});
       },
       1},
      {"input further ahead than the other side can have sampled",
       [&](const bw::InputFrame &real) {
         // The run starts at frame 80 and reaches to frame 80 + MAX_INPUTS - 1.
         return inputs(frame, std::vector<bw::InputFrame>(bw::net::MAX_INPUTS, real));
       },
       1},
  };
  for (const Case &c : cases) {
    for (const uint64_t seed : seeds(5)) {
      SCOPED_TRACE(c.name + ", " + traceOf(seed));
      RollbackGame game(seed);
      game.joiner_input_override = joiner_input;
      // Both sides play ten frames past the one the message is about, so it arrives for a frame
      // that is already behind them.
      game.runUntilPlayed(0, frame + 10);
      game.runUntilPlayed(1, frame + 10);
      // The joiner's input for frame 80 was sampled its delay earlier: a delay of 2 gives frame
      // 78, a multiple of 3 and so a J press, while 80 and 79 give blank input.
      game.network.inject(0, c.bytes(joiner_input(frame - game.delays[1])));
      // The game has to run on to its normal end, as a refused message is dropped without ending
      // the session.
      ASSERT_TRUE(game.run());
      EXPECT_EQ(game.host().link.getDropped(), c.dropped);
      EXPECT_EQ(game.joiner().link.getDropped(), 0);
      EXPECT_TRUE(game.host().confirmed == game.joiner().confirmed);
      EXPECT_EQ(game.host().core.getOutcome(), bw::RollbackCore::ENDED)
          << game.host().core.getMessage();
      if (HasFailure()) return;
    }
  }
}

}  // namespace
