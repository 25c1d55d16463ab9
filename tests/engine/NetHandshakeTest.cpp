/*
 * Plays the handshake between a host and a joiner before a game starts, and checks how each side
 * ends: agreed on an input delay, refused, lost or quit. Most tests use SimulatedGame, which puts
 * both sides on a simulated network and a virtual clock, so that timeouts and delays come out
 * exact to the millisecond. The usual order is to build the game, set proofs if there are any,
 * connect the network, run, and then read the recorded outcomes. One test polls two real sockets
 * instead, and two drive a handshake frame by frame as a session.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "EnetLink.h"
#include "GameManager.h"
#include "InputDelay.h"
#include "NetHandshake.h"
#include "NetMessage.h"
#include "SimulatedNetwork.h"
#include "SteadyTimeSource.h"
#include "VirtualTimeSource.h"

namespace {

using Conditions = bw::SimulatedNetwork::Conditions;

const bw::ReplayHeader OUR_GAME = {"1.0.0", 7};

/// How a side's handshake ended, and when.
struct Outcome {
  // These defaults describe a side that has not ended; at stays -1 until it does, and the polling
  // below relies on that.
  bw::NetHandshake::Result result = bw::NetHandshake::WAITING;
  std::string message;
  int input_delay = 0;
  int64_t at = -1;
};

/// A host and a joiner over a simulated network, each polled every millisecond of virtual time.
struct SimulatedGame {
  // Both sides share the clock and the network; the host has link 0 and the joiner link 1. The
  // network is not connected here, so a test can also play the case where nobody answers.
  explicit SimulatedGame(const Conditions &conditions, uint64_t seed = 1,
                         const bw::ReplayHeader &join_game = OUR_GAME)
      : network(clock, seed),
        host(network.link(0), clock, true, OUR_GAME, 33),
        joiner(network.link(1), clock, false, join_game, 33) {
    network.setConditions(conditions);
  }

  /// Polls the handshakes that take part until each has ended, or for at most limit_ms;
  /// between two polls, chatter (if any) is sent.
  void run(bool with_host, bool with_joiner, int64_t limit_ms,
           const std::function<void()> &chatter = nullptr) {
    // Within one millisecond the host is polled before the joiner. The loop leaves before
    // advancing the clock, so the clock still shows the moment at which the last side ended.
    for (int64_t ms = 0; ms < limit_ms; ms++) {
      if (with_host) poll(host, hosted);
      if (with_joiner) poll(joiner, joined);
      // A side that takes no part counts as ended, or a run with one side would last until the
      // limit.
      if ((!with_host || hosted.at >= 0) && (!with_joiner || joined.at >= 0)) return;
      if (chatter) chatter();
      clock.advance(1);
    }
  }

  // Records the first result other than WAITING and then leaves the handshake alone, so the time
  // in the outcome is when it ended and later events cannot overwrite it.
  void poll(bw::NetHandshake &handshake, Outcome &outcome) {
    if (outcome.at >= 0) return;
    const bw::NetHandshake::Result result = handshake.poll();
    if (result == bw::NetHandshake::WAITING) return;
    outcome = {result, handshake.getMessage(), handshake.getInputDelay(), clock.nowMs()};
  }

  // The order of these members matters: the network is built on the clock, and the handshakes on
  // both.
  bw::VirtualTimeSource clock;
  bw::SimulatedNetwork network;
  bw::NetHandshake host;
  bw::NetHandshake joiner;
  Outcome hosted;
  Outcome joined;
};

/// A message that is not a greeting: what a chattering peer keeps sending.
bw::NetMessage chat() {
  bw::NetMessage message;
  message.type = bw::NetMessage::HASH;
  message.frame = 30;
  return message;
}

}  // namespace

// The first number of the conditions is the one-way delay, so 50 makes a round trip of 100 ms.
// Both sides must report the delay listed for that round trip.
TEST(NetHandshake, TheSameGameAgreesOnTheHostsDelayAndBothStartTogether) {
  struct Case {
    const char *what;
    Conditions conditions;
    int delay;
  };
  const std::vector<Case> cases = {
      {"one machine", {0, 0, 0, 0, 0}, 3},
      {"100 ms round trip", {50, 0, 0, 0, 0}, 4},
      {"400 ms round trip", {200, 0, 0, 0, 0}, 9},
      {"the longest round trip played", {500, 0, 0, 0, 0}, 15},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SimulatedGame game(c.conditions);
    game.network.connect();
    game.run(true, true, 20000);
    EXPECT_EQ(game.hosted.result, bw::NetHandshake::AGREED) << game.hosted.message;
    EXPECT_EQ(game.joined.result, bw::NetHandshake::AGREED) << game.joined.message;
    EXPECT_EQ(game.hosted.input_delay, c.delay);
    EXPECT_EQ(game.joined.input_delay, c.delay);
    // The two sides must end within one millisecond of each other, although the START takes up to
    // 500 ms to cross.
    EXPECT_LE(std::abs(game.hosted.at - game.joined.at), 1)
        << "the host starts when its START reaches the joiner";
  }
}

TEST(NetHandshake, AgreesOverAPoorNetworkWhateverTheSeed) {
  const bw::NetHandshake::Proof host_tag{1};
  const bw::NetHandshake::Proof joiner_tag{2};
  // The seed picks what the simulated network does, so a failure can be repeated from the seed in
  // the trace. The ASSERTs end the test at the first bad seed.
  for (uint64_t seed = 1; seed <= 200; seed++) {
    SCOPED_TRACE(seed);
    SimulatedGame game({40, 30, 0.3, 0.2, 0.2}, seed);
    // Every other seed plays a room's game, where both prove they know its code.
    if (seed % 2 == 0) {
      // Each side sends its own tag and accepts only the other's. Both are set before the network
      // connects, hence before any greeting can arrive.
      game.host.requireProof(host_tag, [&](const auto &theirs) { return theirs == joiner_tag; });
      game.joiner.requireProof(joiner_tag, [&](const auto &theirs) { return theirs == host_tag; });
    }
    game.network.connect();
    game.run(true, true, 20000);
    ASSERT_EQ(game.hosted.result, bw::NetHandshake::AGREED) << game.hosted.message;
    ASSERT_EQ(game.joined.result, bw::NetHandshake::AGREED) << game.joined.message;
    ASSERT_EQ(game.joined.input_delay, game.hosted.input_delay);
    // The delay must come from the round trip of 2 x 40 = 80 ms that the base delay makes, not
    // from the extra time a poor network adds.
    ASSERT_EQ(game.hosted.input_delay, bw::inputDelayFor(80, 33));
  }
}

// Only one field differs in each case. Each side names the other's value first and its own second,
// so the two messages mirror each other.
TEST(NetHandshake, BothSidesRefuseAnotherGameAndNameWhatDiffers) {
  struct Case {
    bw::ReplayHeader joiner;
    std::string host_says;
    std::string joiner_says;
  };
  const std::vector<Case> cases = {
      {{"1.1.0", 7},
       "the other pirate plays another game: it is version 1.1.0, this is 1.0.0",
       "the other pirate plays another game: it is version 1.0.0, this is 1.1.0"},
      {{"1.0.0", 8},
       "the other pirate plays another game: its sprites and sounds differ (data hash "
       "0000000000000008, here 0000000000000007)",
       "the other pirate plays another game: its sprites and sounds differ (data hash "
       "0000000000000007, here 0000000000000008)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.joiner.game_version);
    SimulatedGame game({20, 5, 0.2, 0, 0}, 3, c.joiner);
    game.network.connect();
    game.run(true, true, 20000);
    EXPECT_EQ(game.hosted.result, bw::NetHandshake::REFUSED);
    EXPECT_EQ(game.hosted.message, c.host_says);
    EXPECT_EQ(game.joined.result, bw::NetHandshake::REFUSED);
    EXPECT_EQ(game.joined.message, c.joiner_says);
  }
}

// The host demands proof in all cases; what varies is what the joiner sends, if anything. Playing
// back the host's own tag must fail, which is why the two roles have different tags.
TEST(NetHandshake, InARoomOnlySidesThatProveTheCodeAgree) {
  // Each side's tag stands for its role; a side checks for the other role's.
  const bw::NetHandshake::Proof host_tag{1, 2, 3};
  const bw::NetHandshake::Proof joiner_tag{4, 5, 6};
  const bw::NetHandshake::Proof forged{9};
  struct Case {
    const char *what;
    bw::NetHandshake::Proof joiner_sends;
    bool joiner_proves;
    bw::NetHandshake::Result host_ends;
  };
  const std::vector<Case> cases = {
      {"both know the code", joiner_tag, true, bw::NetHandshake::AGREED},
      {"the joiner forges its tag", forged, true, bw::NetHandshake::REFUSED},
      {"the joiner plays the host's tag back", host_tag, true, bw::NetHandshake::REFUSED},
      // An ordinary joiner greets but proves nothing: the host never starts for it.
      {"the joiner proves nothing", {}, false, bw::NetHandshake::LOST},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SimulatedGame game({20, 5, 0.2, 0, 0}, 5);
    game.host.requireProof(host_tag, [&](const auto &theirs) { return theirs == joiner_tag; });
    if (c.joiner_proves) {
      game.joiner.requireProof(c.joiner_sends,
                               [&](const auto &theirs) { return theirs == host_tag; });
    }
    game.network.connect();
    game.run(true, true, 20000);
    EXPECT_EQ(game.hosted.result, c.host_ends) << game.hosted.message;
    if (c.host_ends == bw::NetHandshake::REFUSED) {
      EXPECT_EQ(game.hosted.message, "the other side does not know the room's code");
    }
    // How a joiner that fails comes to its end is left open; what matters is that it agrees
    // exactly when the host does.
    EXPECT_EQ(game.joined.result == bw::NetHandshake::AGREED,
              c.host_ends == bw::NetHandshake::AGREED);
  }
}

TEST(NetHandshake, AGreetingInAnotherProtocolIsRefusedByItsVersion) {
  SimulatedGame game({10, 0, 0, 0, 0});
  game.network.connect();
  // Gives the connection the 20 ms of a round trip at 10 ms each way before the greeting is sent
  // by hand.
  game.clock.advance(20);
  bw::NetMessage hello;
  hello.type = bw::NetMessage::HELLO;
  hello.protocol_version = 99;
  // Version and data hash match the host's, so the protocol version is the only ground for
  // refusal.
  hello.game_version = OUR_GAME.game_version;
  hello.data_hash = OUR_GAME.data_hash;
  game.network.link(1).send(hello, true);
  // Only the host is polled: the joiner's own handshake would send a proper greeting over the same
  // link.
  game.run(true, false, 1000);
  EXPECT_EQ(game.hosted.result, bw::NetHandshake::REFUSED);
  EXPECT_EQ(game.hosted.message,
            "the other pirate plays another game: it speaks protocol "
            "version 99, this game " +
                std::to_string(bw::net::PROTOCOL_VERSION));
}

TEST(NetHandshake, TenSecondsWithoutAnAnswerAreTenSecondsOnTheClockWhateverThePeerSends) {
  struct Case {
    const char *what;
    bool connects;
    bool host_waits;  ///< the host waits for the joiner, not the other way round
    bool chatters;    ///< the silent side sends a steady stream of other messages
    std::string message;
  };
  const std::vector<Case> cases = {
      {"nobody hosts", false, false, false, "no answer from the host within 10 s"},
      {"the host never greets", true, false, false, "the other pirate did not answer within 10 s"},
      {"the host chatters but never greets", true, false, true,
       "the other pirate did not answer within 10 s"},
      {"the joiner chatters but never greets", true, true, true,
       "the other pirate did not answer within 10 s"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SimulatedGame game({5, 0, 0, 0, 0});
    if (c.connects) game.network.connect();
    // Link 0 is the host's and link 1 the joiner's, so this is the side opposite to the one that
    // waits.
    const int silent_side = c.host_waits ? 1 : 0;
    const int64_t started = game.clock.nowMs();
    // The limit is far beyond the timeout: if chatter restarted the count, the side would still be
    // waiting at the end and the result would not be LOST.
    game.run(c.host_waits, !c.host_waits, 60000, [&] {
      if (c.chatters) game.network.link(silent_side).send(chat(), false);
    });
    const Outcome &outcome = c.host_waits ? game.hosted : game.joined;
    EXPECT_EQ(outcome.result, bw::NetHandshake::LOST);
    EXPECT_EQ(outcome.message, c.message);
    // Counted from the start, or from the greeting once connected (a round trip later).
    EXPECT_GT(outcome.at - started, bw::NetHandshake::ANSWER_TIMEOUT_MS);
    // Allows for the round trip of 10 ms before the count starts, plus 2 ms for the polling steps.
    EXPECT_LE(outcome.at - started, bw::NetHandshake::ANSWER_TIMEOUT_MS + 12);
  }
}

TEST(NetHandshake, AHostRefusesARoundTripTooLongToPlayWithoutWaitingForIt) {
  // A joiner that holds back its acknowledgements makes the host measure 25 s.
  SimulatedGame game({20, 0, 0, 0, 0});
  Conditions slow_to_acknowledge = {20, 0, 0, 0, 0};
  // The measured time is the way there, the hold and the way back: 20 + 24960 + 20 = 25000 ms, the
  // figure in the message below.
  slow_to_acknowledge.ack_delay_ms = 24960;
  // Changes side 1 alone, so the host still acknowledges at once.
  game.network.setConditions(1, slow_to_acknowledge);
  game.network.connect();
  game.run(true, true, 20000);
  EXPECT_EQ(game.hosted.result, bw::NetHandshake::REFUSED);
  EXPECT_EQ(game.hosted.message,
            "the round trip to the other pirate is 25000 ms, longer than the 1000 ms a game can "
            "be played over");
  // As soon as the joiner's greeting arrives (the joiner hears the connection after the
  // round trip, then greets): no wait for half of what it measured.
  EXPECT_EQ(game.hosted.at, 40 + 20);
  // The joiner gets no reason for the refusal; it only notices that the host has gone.
  EXPECT_EQ(game.joined.result, bw::NetHandshake::LOST);
  EXPECT_EQ(game.joined.message, "the other pirate went away before the game started");
}

TEST(NetHandshake, AsASessionItShowsTheNoticeOnlyAfterAMoment) {
  bw::GameManager &game_manager = bw::GameManager::getInstance();
  game_manager.setGameOver(false);
  // The network is never connected, so the host goes on waiting through all the frames below.
  SimulatedGame game({5, 0, 0, 0, 0});
  std::vector<double> notices;
  game.host.setWaitNotice([&](double seconds) { notices.push_back(seconds); });
  int frame = 0;
  // Frames fall at 0, 33, 66 ms and so on up to 990. Frame 22 is at 726 ms, too early for a
  // notice; frame 23 is at 759 ms. Frames 23 to 30 therefore give the 8 notices counted below.
  for (; game.clock.nowMs() < 1000; frame++) {
    bw::InputFrame input;
    input.addEvent({bw::InputEvent::KEY_PRESS, bw::Input::W, bw::Position()});
    game.host.frameInput(frame, input);
    // The key press added above must have been taken out of the frame by frameInput.
    EXPECT_TRUE(input.getEvents().empty()) << "the world is sent nothing while waiting";
    game.host.frameDone(frame);
    game.clock.advance(33);
  }
  EXPECT_FALSE(game_manager.getGameOver());
  ASSERT_FALSE(notices.empty());
  EXPECT_GE(notices.front(), 0.75);
  EXPECT_EQ(notices.size(), 8u) << "a notice each frame from 0.75 s to 1 s";
}

TEST(NetHandshake, EscapeOrAClosedWindowQuitsAndTellsTheOtherSide) {
  struct Case {
    const char *what;
    bool by_escape;  ///< else by the window's close request
  };
  for (const Case &c : {Case{"Escape", true}, Case{"the window closed", false}}) {
    SCOPED_TRACE(c.what);
    bw::GameManager &game_manager = bw::GameManager::getInstance();
    // The game manager is a single shared object, and the case before this one has left it at game
    // over.
    game_manager.setGameOver(false);
    SimulatedGame game({5, 0, 0, 0, 0});
    game.network.connect();
    game.run(true, true, 12);  // the joiner has greeted; the host's START is on its way
    ASSERT_EQ(game.joined.at, -1) << "still shaking hands";
    bw::InputFrame input;
    if (c.by_escape) input.addEvent({bw::InputEvent::KEY_PRESS, bw::Input::ESCAPE, {}});
    if (!c.by_escape) input.addCloseRequest();
    // The handshake has not ended, so this call must both end it as QUIT and empty the frame.
    game.joiner.frameInput(0, input);
    EXPECT_EQ(game.joiner.getResult(), bw::NetHandshake::QUIT);
    EXPECT_TRUE(game_manager.getGameOver()) << "the loop ends";
    EXPECT_FALSE(input.hasCloseRequest()) << "nothing reaches the world";
    // The joiner is polled no more; the host has to learn from the network that it has left.
    game.run(true, false, 1000);
    EXPECT_EQ(game.hosted.result, bw::NetHandshake::LOST);
    EXPECT_EQ(game.hosted.message, "the other pirate went away before the game started");
  }
  // Puts the shared flag back for whichever test runs next in this process.
  bw::GameManager::getInstance().setGameOver(false);
}

TEST(NetHandshake, TheSameGameAgreesOverRealSockets) {
  bw::EnetLink host_link;
  bw::EnetLink join_link;
  // Port 0 lets the system pick a free port, which the joiner then asks the host link for; no
  // fixed port can be taken already.
  ASSERT_EQ(host_link.host("127.0.0.1", 0), 0) << host_link.getError();
  ASSERT_EQ(join_link.join("127.0.0.1", host_link.getPort()), 0) << join_link.getError();
  const bw::SteadyTimeSource clock;
  bw::NetHandshake host(host_link, clock, true, OUR_GAME, 33);
  bw::NetHandshake joiner(join_link, clock, false, OUR_GAME, 33);
  // Bounds the wait in real time, so a handshake that never ends fails the expectations below
  // instead of hanging.
  const int64_t until = clock.nowMs() + 5000;
  bool waiting = true;
  while (waiting && clock.nowMs() < until) {
    // Both results are stored before they are combined: written as one condition with ||, a
    // waiting host would keep the joiner from being polled at all.
    const bool host_waits = host.poll() == bw::NetHandshake::WAITING;
    const bool joiner_waits = joiner.poll() == bw::NetHandshake::WAITING;
    waiting = host_waits || joiner_waits;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(host.getResult(), bw::NetHandshake::AGREED) << host.getMessage();
  EXPECT_EQ(joiner.getResult(), bw::NetHandshake::AGREED) << joiner.getMessage();
  EXPECT_EQ(host.getInputDelay(), 3) << "a round trip on one machine takes the least delay";
  EXPECT_EQ(joiner.getInputDelay(), host.getInputDelay());
}
