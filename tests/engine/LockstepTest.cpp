/*
 * Plays two-sided lockstep games over simulated networks and checks that both machines play the
 * same frames, end together, and cope with lost peers, hostile messages, filters and oversized
 * input. A simulated side is driven by ticks: it waits until the core has the input for its next
 * frame, plays it, folds it into a running hash that stands in for a game state, and reports the
 * frame done. The tests repeat this over a list of seeds and compare the two sides' played frames,
 * outcomes and dropped-message counts. The last test instead runs a real session in a game world
 * against one simulated side and verifies the recording.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "EventKeyboard.h"
#include "GameManager.h"
#include "GameStateHash.h"
#include "InputDelay.h"
#include "Lockstep.h"
#include "LockstepCore.h"
#include "MemoryLink.h"
#include "NetMessage.h"
#include "NetworkTestHelpers.h"
#include "RandomSource.h"
#include "ReplayPlayer.h"
#include "ReplayRecorder.h"
#include "SimulatedNetwork.h"
#include "StateHash.h"
#include "TestObjects.h"
#include "VirtualTimeSource.h"
#include "WalkerWorld.h"

namespace {

using namespace bwtest;  // NOLINT(google-build-using-namespace): the helpers read as the test's own

/// A running hash of the frames played: two sides that played the same frames agree.
uint64_t fold(uint64_t hash, const bw::InputFrame &frame) {
  // The previous hash goes in first, so each result depends on the whole run of frames before it
  // and a single differing frame carries through to later hashes.
  bw::StateHash state;
  state.add(static_cast<int64_t>(hash));
  for (const bw::InputEvent &event : frame.getEvents()) {
    state.add(static_cast<int64_t>(event.kind));
    state.add(static_cast<int64_t>(event.code));
    state.add(static_cast<int64_t>(event.position.getX()));
    state.add(static_cast<int64_t>(event.position.getY()));
  }
  // Only the indices of held keys are added, so a frame with nothing held adds nothing here.
  for (int i = 0; i < bw::InputFrame::HELD_COUNT; i++) {
    if (frame.getHeld().test(i)) state.add(static_cast<int64_t>(i));
  }
  return state.digest();
}

/// One machine of a simulated lockstep game: it plays a frame once both sides' input for it
/// is there, and ends after a frame with Escape or a close request in it, as the game does.
class SimulatedSide : public SimulatedMachine<bw::LockstepCore> {
 public:
  // The hash callback captures this while the base is being built, before played and played_hash
  // exist. It must not be called until construction is over, and it would point at the wrong
  // object if a side were copied or moved.
  SimulatedSide(bw::SimulatedNetwork &network, int side, int input_delay, int64_t start_ms,
                std::function<bw::InputFrame()> new_source, Filter peer_filter = unchanged)
      : SimulatedMachine(network, side,
                         {side, input_delay, std::move(peer_filter), [this] { return hash(); }},
                         start_ms, std::move(new_source)) {}

  /// What this side does at the clock's now.
  void tick() {
    // The count of frames played doubles as the number of the next frame: with 20 played, frames 0
    // to 19 are done and 20 is due.
    const int64_t frame = static_cast<int64_t>(played.size());
    if (!frameDue(frame)) return;
    if (core.getOutcome() != bw::LockstepCore::PLAYING) return end();
    if (!core.hasInputFor(frame)) {
      // Without the input nothing is played and the frame number stays put, so the next tick tries
      // the same frame again. The side ends only when the core gives up waiting.
      if (!core.keepWaiting(frame)) end();
      return;
    }
    bw::InputFrame input;
    core.play(frame, input);
    // Both the list and the hash are updated before the core hears that the frame is done, so a
    // hash it asks for from then on covers this frame.
    played.push_back(input);
    played_hash = fold(played_hash, input);
    core.frameDone(frame);
    framePlayed();
    if (endsTheGame(input)) core.end();
    // Looked at again after the frame, so that an ending reached while playing it takes effect in
    // this tick and no further frame is played.
    if (core.getOutcome() != bw::LockstepCore::PLAYING) end();
  }

  int64_t framesPlayed() const { return static_cast<int64_t>(played.size()); }

  // Indexed by frame number; its size is the next frame to play.
  std::vector<bw::InputFrame> played;
  /// From this many frames played on, the state hash differs from the other side's.
  int64_t differs_from = -1;

 private:
  uint64_t hash() const {
    // A negative differs_from turns this off, and 0 makes the hash differ from the start. The
    // complement flips each bit, so it can never equal the true hash, while the frames played stay
    // untouched.
    const bool differs = differs_from >= 0 && static_cast<int64_t>(played.size()) >= differs_from;
    return differs ? ~played_hash : played_hash;
  }

  uint64_t played_hash = 0;
};

/// Two machines playing one lockstep game with the delay the host chooses for the round trip
/// it measures.
class SimulatedGame : public SimulatedPair<SimulatedSide> {
 public:
  // The base builds the network first, because the delay is worked out from its round trip. Both
  // sides get the same delay; only the host's filter can be chosen, and the joiner keeps the
  // default.
  explicit SimulatedGame(uint64_t seed, Filter host_filter = unchanged) : SimulatedPair(seed) {
    input_delay = bw::inputDelayFor(network.roundTrip(0), FRAME_MS);
    startSides(input_delay, input_delay, std::move(host_filter));
  }

  int input_delay = 0;
};

/// How many of the frames have a press of the key.
int64_t framesPressing(const std::vector<bw::InputFrame> &frames, bw::Input::Key key) {
  // Counts frames, not presses: a frame with several presses of the key counts once.
  return std::count_if(frames.begin(), frames.end(),
                       [key](const bw::InputFrame &frame) { return presses(frame, key); });
}

/// The first frame the two sides played differently, or -1.
int64_t firstDifference(const SimulatedSide &one, const SimulatedSide &other) {
  // Only the frames both have played are compared, so -1 does not mean that the lengths agree;
  // callers that care check the sizes as well.
  const size_t common = std::min(one.played.size(), other.played.size());
  for (size_t i = 0; i < common; i++) {
    if (one.played[i] != other.played[i]) return static_cast<int64_t>(i);
  }
  return -1;
}

/// Both sides played the same frames to the host's Escape and ended together, without a
/// message dropped.
void expectPlayedAlike(SimulatedGame &game) {
  SimulatedSide &host = game.host();
  SimulatedSide &joiner = game.joiner();
  EXPECT_EQ(firstDifference(host, joiner), -1);
  // Input sampled at frame f is played at frame f plus the delay, and frames count from 0. With a
  // delay of 3, an Escape sampled at frame 20 is played at frame 23, which makes 24 frames.
  EXPECT_EQ(host.played.size(), static_cast<size_t>(ESCAPE_FRAME + game.input_delay + 1));
  EXPECT_EQ(joiner.played.size(), host.played.size());
  EXPECT_EQ(host.core.getOutcome(), bw::LockstepCore::ENDED) << host.core.getMessage();
  // The joiner plays the same last frame, but the Escape in it was the host's, so it is expected
  // to report that the peer left instead of ENDED.
  EXPECT_EQ(joiner.core.getOutcome(), bw::LockstepCore::PEER_LEFT) << joiner.core.getMessage();
  EXPECT_EQ(host.link.getDropped(), 0);
  EXPECT_EQ(joiner.link.getDropped(), 0);
}

TEST(Lockstep, BothSidesPlayTheSameFramesOverPoorNetworks) {
  bwtest::ScopedLog log;
  int64_t waited = 0;
  for (const uint64_t seed : seeds(300)) {
    SCOPED_TRACE(traceOf(seed));
    SimulatedGame game(seed);
    ASSERT_TRUE(game.run());
    expectPlayedAlike(game);
    waited += game.host().core.getWaitedFrames() + game.joiner().core.getWaitedFrames();
    // Leaves the loop at the first failing seed, so that its trace is not buried under those of
    // later seeds.
    if (HasFailure()) break;
  }
  // Summed over the seeds, because a single game may go through without a wait. At zero, the test
  // would never have exercised waiting.
  EXPECT_GT(waited, 0) << "the networks were poor enough to make the sides wait";
}

TEST(Lockstep, ACloseRequestEndsTheGameOnBothSidesAsEscapeDoes) {
  bwtest::ScopedLog log;
  for (const uint64_t seed : seeds(10)) {
    SCOPED_TRACE(traceOf(seed));
    SimulatedGame game(seed);
    game.host_ending = closing();
    ASSERT_TRUE(game.run());
    expectPlayedAlike(game);
    // Shows that the request itself reached the joiner as input in its last frame, not just the
    // news that the host had gone.
    EXPECT_TRUE(game.joiner().played.back().hasCloseRequest());
    if (HasFailure()) break;
  }
}

TEST(Lockstep, AStateThatGoesApartIsCaughtOnBothSidesNamingTheFrame) {
  bwtest::ScopedLog log;
  expectStatesApartCaught<SimulatedGame>([](SimulatedGame &game, int64_t caught_at) {
    for (SimulatedSide *side : {&game.host(), &game.joiner()}) {
      EXPECT_GE(side->played.size(), static_cast<size_t>(caught_at));
    }
    // With equal input on both sides, only the hashes can have revealed the difference.
    EXPECT_EQ(firstDifference(game.host(), game.joiner()), -1) << "the input was the same";
  });
}

TEST(Lockstep, APeerThatStopsOrOnlyRepeatsItselfIsLostAfterTheLimit) {
  bwtest::ScopedLog log;
  expectStoppedPeerLost<SimulatedGame>([](SimulatedGame &) {});
}

TEST(Lockstep, HostileMessagesAreCountedAndDroppedAndTheGameGoesOn) {
  bwtest::ScopedLog log;
  auto encoded = [](const bw::NetMessage &message) { return bw::encodeMessage(message); };
  // The input itself is an ordinary key press; only the confirmed frame or the first frame is out
  // of range, so a drop can be put down to that field.
  auto inputs = [](int64_t ack, int64_t first_frame) {
    bw::NetMessage message;
    message.type = bw::NetMessage::INPUTS;
    message.ack = ack;
    message.first_frame = first_frame;
    message.inputs.push_back(pressOnly(bw::Input::J));
    return message;
  };
  auto hash = [](int64_t frame) {
    bw::NetMessage message;
    message.type = bw::NetMessage::HASH;
    message.frame = frame;
    message.hash = 0x5eed;
    return message;
  };
  auto ofType = [](bw::NetMessage::Type type) {
    bw::NetMessage message;
    message.type = type;
    message.input_delay = 3;
    return message;
  };
  struct Case {
    std::string name;
    std::vector<uint8_t> bytes;
  };
  // Apart from the first two, these are well-formed messages that are wrong only for the moment
  // they arrive. Hashes belong to multiples of the hash interval: 31 falls between two of them,
  // 30000 is a multiple but far ahead, and 30 was compared long before.
  const std::vector<Case> cases = {
      {"malformed bytes", {bw::NetMessage::INPUTS, 0xff}},
      {"an unknown message type", {0x7f}},
      {"input confirming frames never sent", encoded(inputs(100000, 0))},
      {"input after a gap", encoded(inputs(0, 100000))},
      {"a state hash between two hash frames", encoded(hash(31))},
      {"a state hash far ahead", encoded(hash(int64_t{30} * 1000))},
      {"a state hash for a frame already compared", encoded(hash(30))},
      {"a handshake's hello after it", encoded(ofType(bw::NetMessage::HELLO))},
      {"a handshake's start after it", encoded(ofType(bw::NetMessage::START))},
      {"a busy host's word after the handshake", encoded(ofType(bw::NetMessage::BUSY))},
  };
  for (const Case &c : cases) {
    for (const uint64_t seed : seeds(5)) {
      SCOPED_TRACE(c.name + ", " + traceOf(seed));
      SimulatedGame game(seed);
      // Long after both have compared the hashes after frame 30.
      game.runUntilPlayed(0, 90);
      game.runUntilPlayed(1, 90);
      game.network.inject(0, c.bytes);
      ASSERT_TRUE(game.run());
      EXPECT_EQ(firstDifference(game.host(), game.joiner()), -1);
      // Exactly the injected message is dropped. A higher count would mean that the joiner's
      // genuine messages were refused too.
      EXPECT_EQ(game.host().link.getDropped(), 1);
      EXPECT_EQ(game.host().core.getOutcome(), bw::LockstepCore::ENDED)
          << game.host().core.getMessage();
      EXPECT_EQ(game.joiner().core.getOutcome(), bw::LockstepCore::PEER_LEFT);
      // Returns instead of breaking, since a break would leave only the seed loop and go on with
      // the next case.
      if (HasFailure()) return;
    }
  }
}

TEST(Lockstep, HashesForFarFramesCannotPushOutTheOneThatIsDue) {
  bwtest::ScopedLog log;
  for (const uint64_t seed : seeds(10)) {
    SCOPED_TRACE(traceOf(seed));
    SimulatedGame game(seed);
    // Makes the joiner's hashes wrong from the start, so the host must notice at the first
    // comparison, provided the joiner's hash for it is still there.
    game.joiner().differs_from = 0;
    // Stops early, well before frame 30, so that the flood arrives ahead of the hash that is due.
    game.runUntilPlayed(0, 5);
    // Sends 64 hashes, for intervals 10 to 73. Their frames are true multiples of the hash
    // interval, so only their distance can rule them out.
    for (int64_t interval = 10; interval < 10 + 64; interval++) {
      bw::NetMessage far;
      far.type = bw::NetMessage::HASH;
      far.frame = interval * bw::replay::HASH_INTERVAL;
      game.network.inject(0, bw::encodeMessage(far));
    }
    ASSERT_TRUE(game.run());
    EXPECT_EQ(game.host().link.getDropped(), 64);
    EXPECT_EQ(game.host().core.getMessage(),
              "the two games went apart: their states differ at frame 30");
    if (HasFailure()) return;
  }
}

TEST(Lockstep, TheOtherSidesInputPassesItsFilterAsItArrives) {
  bwtest::ScopedLog log;
  // The joiner presses the host's own key, which the host's filter takes away. The game ends
  // before the first hashes, which would tell that the joiner plays another game.
  const Filter without_host_keys = [](const bw::InputFrame &frame) {
    bw::InputFrame kept;
    for (const bw::InputEvent &event : frame.getEvents()) {
      // Compares the code alone, whatever the event's kind, and rebuilds the frame from the events
      // that are left.
      if (event.code != bw::Input::A) kept.addEvent(event);
    }
    return kept;
  };
  for (const uint64_t seed : seeds(10)) {
    SCOPED_TRACE(traceOf(seed));
    SimulatedGame game(seed, without_host_keys);
    // The override supplies the host's input for each frame, so it has to bring the Escape itself
    // or the game would not end this way.
    game.host_input_override = [](int64_t frame) {
      return frame == 20 ? pressOnly(bw::Input::ESCAPE) : bw::InputFrame();
    };
    game.joiner_input_override = [](int64_t frame) {
      bw::InputFrame frame_input = pressOnly(bw::Input::A);
      if (frame % 2 == 0) frame_input.addEvent({bw::InputEvent::KEY_PRESS, bw::Input::J, {}});
      return frame_input;
    };
    ASSERT_TRUE(game.run());
    const std::vector<bw::InputFrame> &host = game.host().played;
    const std::vector<bw::InputFrame> &joiner = game.joiner().played;
    ASSERT_EQ(host.size(), static_cast<size_t>(20 + game.input_delay + 1));
    EXPECT_EQ(framesPressing(host, bw::Input::A), 0);
    // The host's last frame, 20 plus the delay, carries the joiner's input from frame 20. J was
    // pressed on the even frames 0, 2, up to 20, which makes 11.
    EXPECT_EQ(framesPressing(host, bw::Input::J), 11) << "the rest of its input stays";
    // The joiner pressed A on frames 0 to 20, which makes 21. The filter sits on the host's side
    // alone, so the two sides differ here on purpose and are not compared frame by frame.
    EXPECT_EQ(framesPressing(joiner, bw::Input::A), 21) << "as the joiner played it";
    if (HasFailure()) return;
  }
}

TEST(Lockstep, AFrameTooLargeForOneMessageKeepsItsKeysAndIsPlayedOnBothSides) {
  bwtest::ScopedLog log;
  const int64_t burst_frame = 50;
  for (const uint64_t seed : seeds(10)) {
    SCOPED_TRACE(traceOf(seed));
    SimulatedGame game(seed);
    game.host_input_override = [&](int64_t frame) {
      bw::InputFrame input;
      if (frame == ESCAPE_FRAME) return pressOnly(bw::Input::ESCAPE);
      if (frame != burst_frame) return input;
      // Adds 220 clicks at differing positions, with a press of D mixed in at i = 0, 50, 100, 150
      // and 200. The five presses are spread out, so cutting off the end of the list would lose
      // some of them.
      for (int i = 0; i < 220; i++) {
        input.addEvent({bw::InputEvent::MOUSE_CLICK, bw::MOUSE_LEFT, bw::Position(1000 + i, 900)});
        if (i % 50 == 0) input.addEvent({bw::InputEvent::KEY_PRESS, bw::Input::D, {}});
      }
      return input;
    };
    ASSERT_TRUE(game.run());
    expectPlayedAlike(game);
    // The burst is played one input delay after the frame it was sampled for.
    const bw::InputFrame &burst = game.host().played.at(burst_frame + game.input_delay);
    const std::vector<bw::InputEvent> &events = burst.getEvents();
    const bw::InputEvent key_press = {bw::InputEvent::KEY_PRESS, bw::Input::D, {}};
    EXPECT_EQ(std::count(events.begin(), events.end(), key_press), 5) << "every key is kept";
    const auto clicks = std::count_if(events.begin(), events.end(), [](const bw::InputEvent &e) {
      return e.kind == bw::InputEvent::MOUSE_CLICK;
    });
    // Some clicks must go to make the frame fit, but the bounds also rule out dropping the clicks
    // wholesale.
    EXPECT_GT(clicks, 100);
    EXPECT_LT(clicks, 220);
    if (HasFailure()) return;
  }
  const std::vector<std::string> lines = bwtest::logMessages();
  // The log spans the whole loop and each seed is a new game with one burst, so one line per game
  // gives as many lines as seeds.
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "Network: a frame's input was too large for one message; pointer events "
                       "were left out"),
            static_cast<long>(seeds(10).size()))
      << "once a game";
}

TEST(Lockstep, TheRecordingOfAGameThatEndsWithoutEscapeVerifies) {
  bwtest::ScopedLog log;
  enum Ending { FALLS_SILENT, LEAVES, ESCAPE_WHILE_WAITING, CLOSE_WHILE_WAITING, GOES_APART };
  struct Case {
    std::string name;
    Ending ending;
    bw::LockstepCore::Outcome outcome;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"the other side falls silent", FALLS_SILENT, bw::LockstepCore::LOST,
       "nothing heard from the other pirate for 10 s"},
      {"the other side leaves", LEAVES, bw::LockstepCore::PEER_LEFT, "the other pirate left"},
      {"Escape while waiting", ESCAPE_WHILE_WAITING, bw::LockstepCore::ENDED,
       "Network: left while waiting for the other pirate"},
      {"a close request while waiting", CLOSE_WHILE_WAITING, bw::LockstepCore::ENDED,
       "Network: left while waiting for the other pirate"},
      // The other side hashes its input, not a world, so the states differ at the first hash.
      {"the games go apart", GOES_APART, bw::LockstepCore::DIFFERS,
       "the two games went apart: their states differ at frame 30"},
  };
  const bw::ReplayHeader header = {"1.0.0", 42};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Kept outside the block, which tears down the world, network and session before the recording
    // is verified.
    int64_t frames = 0;
    {
      WalkerWorld world;
      ConnectedNetwork connected;
      bw::VirtualTimeSource &clock = connected.clock;
      bw::SimulatedNetwork &network = connected.network;
      const int delay = bw::inputDelayFor(network.roundTrip(0), FRAME_MS);
      RandomPlayer peer_player(7, {bw::Input::J, bw::Input::L});
      SimulatedSide peer(network, 1, delay, clock.nowMs(), [&] { return peer_player.next(); });

      const bw::LockstepSetup setup = {0, delay, unchanged, bw::hashGameState};
      bw::Lockstep session(network.link(0), clock, setup, unchanged);
      int64_t sampled = 0;
      // Presses D on samples 0, 5, 10 and so on, and leaves the others empty. The counter is
      // captured by reference and must outlive the run.
      session.takeLocalInputFrom([&sampled](bw::InputFrame &frame) {
        frame = sampled++ % 5 == 0 ? pressOnly(bw::Input::D) : bw::InputFrame();
        return true;
      });
      bw::ReplayRecorder recorder;
      ASSERT_EQ(recorder.open("r.bwr", header), 0);
      session.alsoTell(&recorder);
      // The other side moves on only while this one waits, a millisecond a look at the window.
      int64_t stopped_at = -1;
      session.readWindowFrom([&] {
        // The clock must advance here, or the peer's frames would not come due and a wait could
        // not reach its time limit.
        clock.advance(1);
        peer.tick();
        // Happens once, after the peer has played 20 frames, so that there is something to record.
        // When the games are to go apart, the peer keeps playing until the hashes are compared.
        if (stopped_at < 0 && c.ending != GOES_APART && peer.played.size() >= 20) {
          // Leaving is announced before the side goes silent; without it, this case would look the
          // same as falling silent.
          if (c.ending == LEAVES) peer.link.leave();
          peer.mode = SILENT;
          stopped_at = clock.nowMs();
        }
        // Holds the key back for a second after the peer stopped, so that this side has used up
        // the input it had and is truly waiting. That is well inside the 10 s after which the peer
        // counts as lost.
        if (stopped_at < 0 || clock.nowMs() - stopped_at <= 1000) return bw::InputFrame();
        if (c.ending == ESCAPE_WHILE_WAITING) return pressOnly(bw::Input::ESCAPE);
        return c.ending == CLOSE_WHILE_WAITING ? closing() : bw::InputFrame();
      });
      WalkerWorld::game().setSession(&session);
      WalkerWorld::game().run();
      EXPECT_EQ(session.getCore().getOutcome(), c.outcome);
      EXPECT_EQ(session.getCore().getMessage(), c.message);
      frames = recorder.getFrames();
      // The recording is finished before the block ends, because it is read back by name right
      // after.
      ASSERT_EQ(recorder.finish(), 0);
    }
    expectRecordingVerifies("r.bwr", frames);
    // Guards against a recording that verifies only because it holds next to nothing.
    EXPECT_GE(frames, 20);
  }
}

}  // namespace
