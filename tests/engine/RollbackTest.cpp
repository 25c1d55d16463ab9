#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "GameStateHash.h"
#include "InputFrame.h"
#include "NetworkTestHelpers.h"
#include "Position.h"
#include "ReplayPlayer.h"
#include "ReplayRecorder.h"
#include "Rollback.h"
#include "RollbackSide.h"
#include "SimulatedNetwork.h"
#include "TestObjects.h"
#include "VirtualTimeSource.h"
#include "WalkerWorld.h"

namespace {

using namespace bwtest;  // NOLINT(google-build-using-namespace): the helpers read as the test's own

/// The frame (of its own sampling) in which a side closes its window or stops.
const int64_t STOP_FRAME = 20;

TEST(Rollback, TheRecordingOfAGameHoldsTheConfirmedFramesAndVerifiesHoweverItEnds) {
  bwtest::ScopedLog log;
  enum Ending { PEER_CLOSES, THIS_SIDE_CLOSES, FALLS_SILENT, LEAVES, GOES_APART, CANNOT_SAVE };
  struct Case {
    std::string name;
    Ending ending;
    bw::RollbackCore::Outcome outcome;
    std::string message;
    /// The frames played to the end, when the input says.
    int64_t frames;
  };
  const std::vector<Case> cases = {
      // A window closed in frame STOP_FRAME closes the game after that side's delay (1 for
      // the other side, 0 for this one).
      {"the other side closes its window", PEER_CLOSES, bw::RollbackCore::PEER_LEFT,
       "the other pirate left", STOP_FRAME + 1 + 1},
      {"this side closes its window", THIS_SIDE_CLOSES, bw::RollbackCore::ENDED,
       "Network: the game ended on both sides", STOP_FRAME + 0 + 1},
      {"the other side falls silent", FALLS_SILENT, bw::RollbackCore::LOST,
       "nothing heard from the other pirate for 10 s", -1},
      {"the other side leaves", LEAVES, bw::RollbackCore::PEER_LEFT, "the other pirate left", -1},
      // The other side hashes a toy game, not a world, so the states differ at the first hash.
      {"the games go apart", GOES_APART, bw::RollbackCore::DIFFERS,
       "the two games went apart: their states differ at frame 30", -1},
      {"this side's world cannot be saved", CANNOT_SAVE, bw::RollbackCore::BROKEN,
       "Rollback: the world could not be saved; the game ends here", -1},
  };
  const bw::ReplayHeader header = {"1.0.0", 42};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    int64_t frames = 0;
    {
      WalkerWorld world;
      ConnectedNetwork connected;
      bw::VirtualTimeSource &clock = connected.clock;
      bw::SimulatedNetwork &network = connected.network;
      RandomPlayer peer_player(7, {bw::Input::J, bw::Input::L});
      int64_t peer_sampled = 0;
      RollbackSide peer(network, 1, 1, clock.nowMs(), [&] {
        const bool closes = c.ending == PEER_CLOSES && peer_sampled++ == STOP_FRAME;
        return closes ? closing() : peer_player.next();
      });

      // The world is the walker's place; the loop does not end it otherwise.
      std::array<bw::Position, bw::Rollback::WORLD_SLOTS> places;
      bw::Rollback::WorldSaves saves;
      // This side's own input, sampled frame by frame.
      int64_t sampled = 0;
      saves.save = [&](int slot) {
        places.at(slot) = world.walker->getPosition();
        return c.ending != CANNOT_SAVE || sampled < STOP_FRAME + bw::RollbackCore::MAX_PREDICTION;
      };
      saves.restore = [&](int slot) {
        world.walker->setPosition(places.at(slot));
        return true;
      };
      const bw::ExchangeSetup setup = {0, 0, unchanged, bw::hashGameState};
      bw::Rollback session(network.link(0), clock, setup, unchanged, saves);
      session.takeLocalInputFrom([&](bw::InputFrame &frame) {
        const bool closes = c.ending == THIS_SIDE_CLOSES && sampled == STOP_FRAME;
        frame = sampled++ % 5 == 0 ? pressOnly(bw::Input::D) : bw::InputFrame();
        if (closes) frame.addCloseRequest();
        return true;
      });
      bw::ReplayRecorder recorder;
      ASSERT_EQ(recorder.open("r.bwr", header), 0);
      session.alsoTell(&recorder);
      // The other side moves on only while this one waits, a millisecond a look at the
      // window, so that this one plays on predictions as far as it may.
      int64_t stopped_at = -1;
      session.readWindowFrom([&] {
        clock.advance(1);
        peer.tick();
        const bool stops = c.ending == FALLS_SILENT || c.ending == LEAVES;
        if (stops && stopped_at < 0 && peer.confirmed.size() >= STOP_FRAME) {
          if (c.ending == LEAVES) peer.link.leave();
          peer.mode = SILENT;
          stopped_at = clock.nowMs();
        }
        return bw::InputFrame();
      });
      WalkerWorld::game().setSession(&session);
      WalkerWorld::game().run();
      session.finish();
      const bw::RollbackCore &core = session.getCore();
      EXPECT_EQ(core.getOutcome(), c.outcome);
      EXPECT_EQ(core.getMessage(), c.message);
      EXPECT_GT(core.getRollbacks(), 0) << "the other side's keys came after their frames";
      frames = recorder.getFrames();
      EXPECT_EQ(frames, core.getConfirmed());
      ASSERT_EQ(recorder.finish(), 0);
      if (c.frames >= 0) {
        EXPECT_EQ(frames, c.frames) << "it ended after the closing frame";
      }
    }
    expectRecordingVerifies("r.bwr", frames);
    EXPECT_GE(frames, STOP_FRAME);
  }
  const std::vector<std::string> lines = bwtest::logMessages();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string &line) {
                            return line.rfind("Rollback: ", 0) == 0 &&
                                   line.find(" rollbacks (longest ") != std::string::npos &&
                                   line.find(" frames replayed, ") != std::string::npos;
                          }),
            static_cast<long>(cases.size()))
      << "the figures are logged once a game";
}

}  // namespace
