// The meeting point on a real broker of the test's own, started on loopback.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "BrokerHelpers.h"
#include "Rendezvous.h"
#include "ScratchFolder.h"

namespace {

using bw::Rendezvous;
using Bytes = std::vector<uint8_t>;

const std::string TOPIC = "brimwick/room/0123456789abcdef0123456789abcdef";

Bytes bytesOf(const std::string &text) { return Bytes(text.begin(), text.end()); }

/// Polls the sides until the condition holds, five seconds at most; whether it held.
bool pollUntil(std::initializer_list<Rendezvous *> sides, const std::function<bool()> &done) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    for (Rendezvous *side : sides) side->poll(5);
  }
  return true;
}

/// Everything the side has received, once the condition holds.
std::vector<Bytes> drain(Rendezvous &side) {
  std::vector<Bytes> all;
  for (Bytes bytes; side.receive(bytes);) all.push_back(bytes);
  return all;
}

/// A broker of the test's own, and the sides that meet on it.
class RendezvousTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(broker.start(error)) << error;
  }

  /// Opens the side on the test's broker and waits until it is READY.
  void enter(Rendezvous &side, Rendezvous::Role role) {
    ASSERT_EQ(side.open("127.0.0.1", broker.getPort(), TOPIC, role), 0) << side.getError();
    ASSERT_TRUE(pollUntil({&side}, [&] { return side.getState() != Rendezvous::CONNECTING; }));
    ASSERT_EQ(side.getState(), Rendezvous::READY) << side.getError();
    EXPECT_EQ(side.getError(), "");
  }

  /// Everything a side that enters now finds under the room's offer: a stranger's message,
  /// not retained, marks the end of what the broker had kept.
  std::vector<Bytes> foundByANewJoiner() {
    Rendezvous joiner;
    enter(joiner, Rendezvous::JOINER);
    bwtest::BrokerStranger stranger(broker.getPort());
    EXPECT_TRUE(stranger.isConnected());
    const Bytes end = bytesOf("end of the kept messages");
    stranger.publish(TOPIC + "/offer", end);
    std::vector<Bytes> found;
    EXPECT_TRUE(pollUntil({&joiner}, [&] {
      for (Bytes bytes; joiner.receive(bytes);) found.push_back(bytes);
      return !found.empty() && found.back() == end;
    }));
    if (!found.empty()) found.pop_back();
    return found;
  }

  bwtest::ScratchFolder scratch;
  bwtest::MosquittoBroker broker{scratch.path()};
};

TEST_F(RendezvousTest, TheOfferReachesJoinersThatCameBeforeOrAfterAndTheAnswerReachesTheHost) {
  Rendezvous host;
  Rendezvous early;
  enter(host, Rendezvous::HOST);
  enter(early, Rendezvous::JOINER);
  const Bytes offer = bytesOf("the host's sealed offer");
  host.post(offer);
  ASSERT_TRUE(
      pollUntil({&host, &early}, [&] { return drain(early) == std::vector<Bytes>{offer}; }));

  // A joiner that comes after the post still finds the offer, kept by the broker.
  Rendezvous late;
  enter(late, Rendezvous::JOINER);
  Bytes received;
  ASSERT_TRUE(pollUntil({&host, &late}, [&] { return late.receive(received); }));
  EXPECT_EQ(received, offer);

  const Bytes answer = bytesOf("the late joiner's sealed answer");
  late.post(answer);
  ASSERT_TRUE(pollUntil({&host, &late, &early}, [&] { return host.receive(received); }));
  EXPECT_EQ(received, answer);
  // Only the host reads answers; the host reads nothing of its own.
  for (Rendezvous *side : {&host, &early, &late}) side->poll(20);
  EXPECT_FALSE(early.receive(received));
  EXPECT_FALSE(host.receive(received));
  EXPECT_EQ(host.getDroppedCount() + early.getDroppedCount() + late.getDroppedCount(), 0);
}

TEST_F(RendezvousTest, TheLatestOfferIsKeptForTenMinutesUntilTheHostClosesTheRoom) {
  Rendezvous host;
  // Posted while connecting: it goes out once the host is in the room.
  ASSERT_EQ(host.open("127.0.0.1", broker.getPort(), TOPIC, Rendezvous::HOST), 0);
  const Bytes offer = bytesOf("offer");
  host.post(offer);
  EXPECT_EQ(host.getState(), Rendezvous::CONNECTING);
  ASSERT_TRUE(pollUntil({&host}, [&] { return host.getState() == Rendezvous::READY; }));
  EXPECT_EQ(foundByANewJoiner(), std::vector<Bytes>{offer});

  bwtest::BrokerStranger stranger(broker.getPort());
  ASSERT_TRUE(stranger.subscribe(TOPIC + "/offer"));
  ASSERT_TRUE(stranger.waitFor([&] { return !stranger.messages.empty(); }));
  const bwtest::BrokerStranger::Message &kept = stranger.messages[0];
  EXPECT_EQ(kept.payload, offer);
  EXPECT_TRUE(kept.retained);
  EXPECT_GT(kept.expiry_s, Rendezvous::OFFER_EXPIRY_S - 60);
  EXPECT_LE(kept.expiry_s, Rendezvous::OFFER_EXPIRY_S);

  // A new post replaces the offer, as a full room's message does.
  const Bytes full = bytesOf("full");
  host.post(full);
  ASSERT_TRUE(pollUntil({&host}, [&] {
    stranger.poll(5);
    return stranger.messages.size() == 2;
  }));
  EXPECT_EQ(foundByANewJoiner(), std::vector<Bytes>{full});

  host.closeRoom();
  host.close();
  EXPECT_EQ(host.getState(), Rendezvous::FAILED);
  EXPECT_EQ(host.getError(), "the meeting point is closed");
  EXPECT_EQ(foundByANewJoiner(), std::vector<Bytes>());
}

TEST_F(RendezvousTest, OversizedAndFloodingMessagesAreDroppedAndCounted) {
  Rendezvous host;
  enter(host, Rendezvous::HOST);
  bwtest::BrokerStranger stranger(broker.getPort());
  ASSERT_TRUE(stranger.isConnected());
  // Someone else on the broker, who found the room's topic, posts under its answers.
  const std::string answers = TOPIC + "/answer";
  stranger.publish(answers, Bytes(Rendezvous::MAX_MESSAGE_SIZE + 1, 'x'));
  stranger.publish(answers, Bytes(Rendezvous::MAX_MESSAGE_SIZE, 'y'));
  const int small = 20;
  for (int i = 0; i < small; i++) stranger.publish(answers, bytesOf("flood " + std::to_string(i)));
  // Of 22 messages, the oversized one and the 5 past the 16 waiting are dropped.
  const int dropped = 1 + 1 + small - static_cast<int>(Rendezvous::MAX_QUEUED);
  ASSERT_TRUE(pollUntil({&host}, [&] { return host.getDroppedCount() == dropped; }))
      << host.getDroppedCount();

  const std::vector<Bytes> waiting = drain(host);
  ASSERT_EQ(waiting.size(), Rendezvous::MAX_QUEUED);
  EXPECT_EQ(waiting[0], Bytes(Rendezvous::MAX_MESSAGE_SIZE, 'y'));
  EXPECT_EQ(waiting[1], bytesOf("flood 0"));
  EXPECT_EQ(waiting.back(), bytesOf("flood 14"));

  // Once read, there is room again, and the real answer gets through.
  Rendezvous joiner;
  enter(joiner, Rendezvous::JOINER);
  joiner.post(bytesOf("answer"));
  Bytes received;
  ASSERT_TRUE(pollUntil({&host, &joiner}, [&] { return host.receive(received); }));
  EXPECT_EQ(received, bytesOf("answer"));
  EXPECT_EQ(host.getState(), Rendezvous::READY);
  EXPECT_EQ(host.getDroppedCount(), dropped);
}

TEST_F(RendezvousTest, ABrokerThatGoesAwayFailsTheMeetingPoint) {
  Rendezvous joiner;
  enter(joiner, Rendezvous::JOINER);
  broker.stop();
  ASSERT_TRUE(pollUntil({&joiner}, [&] { return joiner.getState() == Rendezvous::FAILED; }));
  EXPECT_EQ(joiner.getError(), "the meeting server closed the connection");
  joiner.post(bytesOf("answer"));
  joiner.poll(0);
  EXPECT_EQ(joiner.getError(), "the meeting server closed the connection");
}

TEST(Rendezvous, WhatCannotBeReachedOrOpenedFailsAtOnceWithTheReason) {
  bwtest::ScratchFolder scratch;
  const int port = bwtest::freePort();
  ASSERT_NE(port, 0);
  const std::string nobody = "127.0.0.1:" + std::to_string(port);
  struct Case {
    std::string broker;
    int port;
    std::string topic;
    std::string reason;
  };
  const Case cases[] = {
      {"127.0.0.1", port, TOPIC,
       "cannot reach the meeting server at " + nobody + ": connection refused"},
      {"", 1883, TOPIC, "no meeting server given"},
      {"127.0.0.1", 0, TOPIC, "the meeting server's port 0 is out of range"},
      {"127.0.0.1", 65536, TOPIC, "the meeting server's port 65536 is out of range"},
      {"127.0.0.1", port, "", "the room's topic is not valid"},
      {"127.0.0.1", port, "brimwick/room/#", "the room's topic is not valid"},
      {"127.0.0.1", port, "brimwick/+/x", "the room's topic is not valid"},
  };
  for (const Case &c : cases) {
    for (const Rendezvous::Role role : {Rendezvous::HOST, Rendezvous::JOINER}) {
      SCOPED_TRACE(c.reason + (role == Rendezvous::HOST ? ", host" : ", joiner"));
      Rendezvous side;
      // A refused connection may be known at once, or in the first turns of the loop.
      if (side.open(c.broker, c.port, c.topic, role) == 0) {
        for (int turn = 0; turn < 100 && side.getState() == Rendezvous::CONNECTING; turn++) {
          side.poll(10);
        }
      }
      EXPECT_EQ(side.getState(), Rendezvous::FAILED);
      EXPECT_EQ(side.getError(), c.reason);
    }
  }
}

TEST(Rendezvous, AServerThatNeverAnswersLeavesItConnectingUntilTheCallerGivesUp) {
  bwtest::ScratchFolder scratch;
  // Takes connections into its backlog and never says a word.
  const int silent = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(silent, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
  ASSERT_EQ(listen(silent, 4), 0);
  ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr *>(&address), &size), 0);
  const int port = ntohs(address.sin_port);

  Rendezvous host;
  ASSERT_EQ(host.open("localhost", port, TOPIC, Rendezvous::HOST), 0) << host.getError();
  for (int turn = 0; turn < 10; turn++) host.poll(10);
  EXPECT_EQ(host.getState(), Rendezvous::CONNECTING);
  EXPECT_EQ(host.getError(), "");

  host.giveUp(7);
  EXPECT_EQ(host.getState(), Rendezvous::FAILED);
  const std::string reason =
      "cannot reach the meeting server at localhost:" + std::to_string(port) +
      ": it did not answer within 7 s";
  EXPECT_EQ(host.getError(), reason);
  // Giving up again, or polling, changes nothing.
  host.giveUp(9);
  host.poll(10);
  EXPECT_EQ(host.getError(), reason);
  close(silent);
}

}  // namespace
