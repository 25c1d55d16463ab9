/*
 * Checks a simulated network of two links whose messages suffer delay, jitter, loss, duplication
 * and reordering drawn from a seed, all in virtual time. Most tests build a Pair, which comes up
 * connected, send numbered messages from the host and compare what the joiner collects. Nothing
 * moves by itself: a test has to advance the clock and service a link to take messages in. The
 * last test does without Pair, because it watches the connection open and close.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "SimulatedNetwork.h"
#include "VirtualTimeSource.h"

namespace {

using Conditions = bw::SimulatedNetwork::Conditions;

/// A message that carries its number, so that a test can tell which arrived and in what order.
bw::NetMessage numbered(int64_t number) {
  // The number travels in the frame field and is read back from there; no hash is worked out.
  bw::NetMessage message;
  message.type = bw::NetMessage::HASH;
  message.frame = number;
  return message;
}

/// What one side received: (virtual time of arrival, number).
using Trace = std::vector<std::pair<int64_t, int64_t>>;

/// A connected pair of links over a network of the given conditions and seed.
struct Pair {
  explicit Pair(const Conditions &conditions, uint64_t seed = 1) : network(clock, seed) {
    network.setConditions(conditions);
    network.connect();
    // The joiner's end opens only after a full round trip, so the clock moves on by that much
    // before a test sends anything. With a delay of 40 that is 80 ms.
    clock.advance(network.roundTrip(1));
    host().service(0);
    joiner().service(0);
  }
  bw::MemoryLink &host() { return network.link(0); }
  bw::MemoryLink &joiner() { return network.link(1); }

  /// Services the joiner every millisecond for ms; what it received, as numbers.
  Trace joinerReceives(int64_t ms) {
    Trace trace;
    // Each pass looks before it moves the clock. A call with ms = 100 begun at time t therefore
    // covers t to t + 99, and a message due at t + 100 is left for the next call.
    for (int64_t i = 0; i < ms; i++) {
      joiner().service(0);
      bw::NetMessage message;
      while (joiner().receive(message)) trace.emplace_back(clock.nowMs(), message.frame);
      clock.advance(1);
    }
    return trace;
  }

  /// The host sends count numbered messages, one a millisecond, while the joiner takes them
  /// in, and then the joiner waits then_ms more; what it received.
  Trace sendNumbers(int count, bool reliable, int64_t then_ms = 2000) {
    Trace trace;
    for (int i = 0; i < count; i++) {
      // The joiner's single millisecond spaces the sends and keeps early arrivals: with a delay of
      // 20, number 0 turns up in the pass that sends number 20.
      host().send(numbered(i), reliable);
      const Trace now = joinerReceives(1);
      trace.insert(trace.end(), now.begin(), now.end());
    }
    // Messages still under way when the sending ends need this wait, or they would look lost.
    const Trace after = joinerReceives(then_ms);
    trace.insert(trace.end(), after.begin(), after.end());
    return trace;
  }

  // Must stay above network: members are built in this order, and the network is constructed with
  // the clock.
  bw::VirtualTimeSource clock;
  bw::SimulatedNetwork network;
};

std::vector<int64_t> numbersOf(const Trace &trace) {
  std::vector<int64_t> numbers;
  for (const auto &[at, number] : trace) numbers.push_back(number);
  return numbers;
}

std::vector<int64_t> upTo(int count) {
  std::vector<int64_t> numbers;
  for (int i = 0; i < count; i++) numbers.push_back(i);
  return numbers;
}

bool inOrder(const std::vector<int64_t> &numbers) {
  // Strictly rising, so a repeated number fails as well: {1, 2, 2} is not in order. An empty list
  // passes.
  for (size_t i = 1; i < numbers.size(); i++) {
    if (numbers[i] <= numbers[i - 1]) return false;
  }
  return true;
}

}  // namespace

TEST(SimulatedNetwork, AMessageArrivesAfterTheDelayAndNotBefore) {
  Pair pair({40, 0, 0, 0, 0});
  EXPECT_TRUE(pair.host().isConnected());
  EXPECT_TRUE(pair.joiner().isConnected());
  EXPECT_EQ(pair.host().roundTrip(), 80u);
  const int64_t sent_at = pair.clock.nowMs();
  pair.host().send(numbered(7), true);
  const Trace trace = pair.joinerReceives(100);
  // Asserted first, since an empty trace has no trace[0] to read.
  ASSERT_EQ(trace.size(), 1u);
  EXPECT_EQ(trace[0], std::make_pair(sent_at + 40, int64_t{7}));
}

TEST(SimulatedNetwork, ReliableMessagesArriveOnceAndInOrderWhateverTheDatagramsSuffer) {
  struct Case {
    const char *what;
    Conditions conditions;
  };
  const std::vector<Case> cases = {
      {"lossy", {20, 0, 0.4, 0, 0}},
      {"jittery", {20, 30, 0, 0, 0}},
      {"duplicating", {20, 0, 0, 1.0, 0}},
      {"reordering", {20, 5, 0, 0, 0.5}},
      {"all at once", {30, 20, 0.3, 0.3, 0.3}},
  };
  // Comparing with the full list 0 to 299 checks loss, duplicates and order at once. The wait of
  // 10 s leaves time for reliable messages that loss holds back.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Pair pair(c.conditions);
    EXPECT_EQ(numbersOf(pair.sendNumbers(300, true, 10000)), upTo(300));
  }
}

TEST(SimulatedNetwork, UnreliableMessagesAreLostDuplicatedAndReorderedAsConfigured) {
  const int count = 1000;
  Pair clean({20, 0, 0, 0, 0});
  EXPECT_EQ(numbersOf(clean.sendNumbers(count, false)), upTo(count)) << "nothing lost";

  Pair lossy({20, 0, 0.3, 0, 0});
  // A loss of 0.3 should leave about 700 of the 1000, and the bounds of 600 and 800 leave wide
  // room around that.
  const std::vector<int64_t> kept = numbersOf(lossy.sendNumbers(count, false));
  EXPECT_GT(kept.size(), count * 0.6);
  EXPECT_LT(kept.size(), count * 0.8);
  EXPECT_TRUE(inOrder(kept)) << "without reordering, what is left stays in order";

  Pair doubling({20, 0, 0, 1.0, 0});
  EXPECT_EQ(doubling.sendNumbers(count, false).size(), 2u * count);

  Pair shuffling({20, 0, 0, 0, 0.2});
  const std::vector<int64_t> shuffled = numbersOf(shuffling.sendNumbers(count, false));
  EXPECT_EQ(shuffled.size(), static_cast<size_t>(count)) << "reordered, not lost";
  EXPECT_FALSE(inOrder(shuffled));
}

TEST(SimulatedNetwork, TheSameSeedReplaysTheSameArrivalsAndAnotherDoesNot) {
  const Conditions poor = {30, 20, 0.2, 0.1, 0.2};
  // Each run builds its own Pair, so clock and random draws start afresh. Every third message is
  // reliable (67 of the 200), which puts both kinds into the trace, and arrival times are compared
  // as well as numbers.
  const auto run = [&](uint64_t seed) {
    Pair pair(poor, seed);
    Trace trace;
    for (int i = 0; i < 200; i++) {
      pair.host().send(numbered(i), i % 3 == 0);
      const Trace now = pair.joinerReceives(1);
      trace.insert(trace.end(), now.begin(), now.end());
    }
    const Trace after = pair.joinerReceives(3000);
    trace.insert(trace.end(), after.begin(), after.end());
    return trace;
  };
  EXPECT_EQ(run(42), run(42));
  EXPECT_NE(run(42), run(43));
}

TEST(SimulatedNetwork, InjectedHostileBytesAreDroppedAndCountedAndPlayGoesOn) {
  Pair pair({10, 0, 0, 0, 0});
  const std::vector<std::vector<uint8_t>> hostile = {
      {},                                                // nothing
      {0x09},                                            // an unknown type
      {0x01},                                            // a greeting cut short
      std::vector<uint8_t>(2000, 0xff),                  // too large
      {0x03, 0x00, 0x00, 0x01, 0x01, 0x00, 0x50, 0x00},  // a key out of range
  };
  for (const std::vector<uint8_t> &bytes : hostile) pair.network.inject(1, bytes);
  pair.host().send(numbered(5), true);
  EXPECT_EQ(numbersOf(pair.joinerReceives(50)), std::vector<int64_t>{5});
  // Each malformed datagram counts once, and none of them surfaced as a message above.
  EXPECT_EQ(pair.joiner().getDropped(), static_cast<int64_t>(hostile.size()));
  EXPECT_EQ(pair.host().getDropped(), 0);
}

TEST(SimulatedNetwork, ConnectionOpensAfterTheRoundTripAndALeaveArrivesBeforeTheClose) {
  bw::VirtualTimeSource clock;
  bw::SimulatedNetwork network(clock, 1);
  network.setConditions({25, 0, 0.5, 0, 0});
  bw::MemoryLink &host = network.link(0);
  bw::MemoryLink &joiner = network.link(1);
  EXPECT_FALSE(host.isConnected());
  network.connect();
  clock.advance(24);
  EXPECT_FALSE(host.isConnected());
  clock.advance(1);
  EXPECT_TRUE(host.isConnected()) << "the host hears the joiner after one delay";
  EXPECT_FALSE(joiner.isConnected());
  clock.advance(25);
  EXPECT_TRUE(joiner.isConnected()) << "the joiner hears back after the round trip";

  joiner.leave();
  EXPECT_FALSE(joiner.isConnected());
  EXPECT_FALSE(joiner.wasDisconnected()) << "the side that left was not disconnected";
  bool heard_leave = false;
  // Messages are drained before the close is looked at, so a leave that comes in the same
  // millisecond as the close is still heard. The limit of 10 s ends the loop if no close comes.
  for (int ms = 0; ms < 10000; ms++) {
    host.service(0);
    bw::NetMessage message;
    while (host.receive(message)) heard_leave = message.type == bw::NetMessage::LEAVE;
    if (host.wasDisconnected()) break;
    clock.advance(1);
  }
  EXPECT_TRUE(heard_leave) << "the leave arrives before the close";
  EXPECT_TRUE(host.wasDisconnected());
  EXPECT_FALSE(host.isConnected());
}
