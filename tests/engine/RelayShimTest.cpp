/*
 * Tests bw::RelayShim, which sits between a game's UDP socket and a TURN relay and makes the
 * remote peer look like a local loopback socket. Inbound datagrams go through filter(), where
 * false lets the datagram, possibly rewritten, go on to the game and true means it was consumed or
 * dropped. Outbound ones are sent to the shim's own socket, and pump() passes them to the relay.
 * The fixture tests play the relay by hand on a virtual clock, while the last test joins two
 * EnetLinks through a real server.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "EnetLink.h"
#include "NetMessage.h"
#include "RelayShim.h"
#include "RelayTestHelpers.h"
#include "SteadyTimeSource.h"
#include "StunMessage.h"
#include "TurnClient.h"
#include "VirtualTimeSource.h"

namespace {

using bwtest::Bytes;
using bwtest::OTHER_PEER;
using bwtest::PEER;
using bwtest::SERVER;
using bwtest::textBytes;

/// A Data indication from the peer carrying the text, as the relay sends it.
Bytes dataFrom(const bw::NetAddress &peer, const Bytes &payload) {
  bw::StunMessage data;
  data.method = bw::StunMessage::DATA;
  data.message_class = bw::StunMessage::INDICATION;
  data.peer = peer;
  data.has_data = true;
  // The message only points at the payload, which must stay alive until encodeStun has built the
  // bytes returned.
  data.data = payload.data();
  data.data_size = payload.size();
  return bw::encodeStun(data);
}

/// The shim over a scripted relay whose allocation lets PEER and OTHER_PEER send, for a game
/// socket played by a plain loopback socket.
class ShimOnAScriptedRelay : public ::testing::Test {
 protected:
  void SetUp() override {
    relay.allocate();
    for (const bw::NetAddress &peer : {PEER, OTHER_PEER}) {
      // permitIp sends a request, which relay.last() decodes so that the answer carries its
      // transaction. The answer is signed with the account's key, as in allocate().
      relay.client.permitIp(peer.ip, 0);
      relay.answer(relay.last(), bw::StunMessage::SUCCESS, {}, relay.key);
    }
  }

  /// Shows the datagram to the shim as the game's socket would; what the filter said.
  bool filter(const Bytes &bytes, bw::NetAddress from = SERVER) {
    // The shim may rewrite all three, so they are kept in members for the test to read afterwards.
    // The data may point into the bytes given, so a test that calls handedOn() keeps its datagram
    // in a named variable.
    seen_from = from;
    seen_data = bytes.data();
    seen_size = bytes.size();
    return shim.filter(seen_from, seen_data, seen_size);
  }

  /// What the shim handed on, as text.
  std::string handedOn() const {
    return std::string(reinterpret_cast<const char *>(seen_data), seen_size);
  }

  bwtest::ScriptedRelay relay;
  bw::VirtualTimeSource clock;
  bwtest::UdpSocket game;
  // Built from the relay's client, the clock and the game's port, so it is declared after them and
  // destroyed before them.
  bw::RelayShim shim{relay.client, clock, game.address().port};
  bw::NetAddress seen_from;
  const uint8_t *seen_data = nullptr;
  size_t seen_size = 0;
};

}  // namespace

TEST_F(ShimOnAScriptedRelay, HandsOnTheFirstPeersDataAsIfFromItsLoopbackSocketAndNoOneElses) {
  ASSERT_EQ(shim.open(), 0);
  const bw::NetAddress local = shim.getLocalAddress();
  EXPECT_EQ(local.ip, bwtest::LOOPBACK);
  EXPECT_NE(local.port, 0);

  const Bytes stranger = textBytes("a datagram of the network library's");
  EXPECT_FALSE(filter(stranger, PEER)) << "what does not come from the relay is not the shim's";
  EXPECT_EQ(seen_from, PEER);
  EXPECT_EQ(seen_data, stranger.data());

  // Counted before the first data, because taking a peer makes the shim send one request of its
  // own: the channel bind checked below.
  const size_t sent = relay.sent.size();
  const Bytes hello = dataFrom(PEER, textBytes("hello"));
  EXPECT_FALSE(filter(hello));
  EXPECT_EQ(seen_from, local);
  EXPECT_EQ(handedOn(), "hello");
  EXPECT_EQ(shim.getPeer(), PEER);
  ASSERT_EQ(relay.sent.size(), sent + 1);
  const bw::StunMessage bind = relay.last();
  EXPECT_EQ(bind.method, bw::StunMessage::CHANNEL_BIND) << "the peer gets a channel";
  EXPECT_EQ(bind.peer, PEER);

  EXPECT_TRUE(filter(dataFrom(OTHER_PEER, textBytes("me too")))) << "another peer is dropped";
  // PEER's real port is 41000. The relay's permission covers a whole IP, so the shim itself has to
  // compare the port as well.
  EXPECT_TRUE(filter(dataFrom(bw::NetAddress{PEER.ip, 1}, textBytes("me too"))))
      << "so is another port of the peer's IP";
  EXPECT_TRUE(filter(relay.answerBytes(bind, bw::StunMessage::SUCCESS, {}, relay.key)))
      << "the relay's answers are the client's";
  // Once the bind is answered, the peer's data can come as channel data, which names a channel
  // number instead of an address. The shim must turn that number back into the same peer and strip
  // the header.
  const Bytes again =
      bw::encodeChannelData(bw::stun::FIRST_CHANNEL, reinterpret_cast<const uint8_t *>("again"), 5);
  EXPECT_FALSE(filter(again)) << "and then its channel";
  EXPECT_EQ(handedOn(), "again");
}

TEST_F(ShimOnAScriptedRelay, ForwardsOnlyWhatTheGamesSocketSendsToIt) {
  ASSERT_EQ(shim.open(), 0);
  const bw::NetAddress local = shim.getLocalAddress();
  const size_t sent = relay.sent.size();
  // This datagram is dropped, not kept for later: the count after the second pump includes only
  // the two replies.
  game.send(local, "too early");
  shim.pump();
  EXPECT_EQ(relay.sent.size(), sent) << "no peer to forward to yet";

  ASSERT_FALSE(filter(dataFrom(PEER, textBytes("hello"))));
  // Counted after the filter call, which has already sent the channel bind. That bind is never
  // answered here, so the replies go out as SEND indications and not over a channel.
  const size_t after_bind = relay.sent.size();
  // It has a port of its own, and the shim was told to expect the game's port only.
  bwtest::UdpSocket other;
  other.send(local, "from another socket");
  game.send(local, "reply one");
  game.send(local, "reply two");
  shim.pump();
  ASSERT_EQ(relay.sent.size(), after_bind + 2);
  for (size_t i = 0; i < 2; i++) {
    const bw::StunMessage indication = relay.decoded(after_bind + i);
    EXPECT_EQ(indication.method, bw::StunMessage::SEND);
    EXPECT_EQ(indication.peer, PEER);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(indication.data), indication.data_size),
              i == 0 ? "reply one" : "reply two");
  }
}

TEST_F(ShimOnAScriptedRelay, WithoutItsSocketItOnlyHandsTheRelaysAnswersToTheClient) {
  EXPECT_TRUE(shim.getLocalAddress().isEmpty());
  // Without open() there is no local address to show as the sender, so the data is dropped and its
  // sender is not taken as the peer.
  EXPECT_TRUE(filter(dataFrom(PEER, textBytes("hello")))) << "nowhere to show it";
  EXPECT_TRUE(shim.getPeer().isEmpty());

  relay.client.requestBinding(0);
  EXPECT_TRUE(filter(relay.answerBytes(relay.last(), bw::StunMessage::SUCCESS,
                                       [](bw::StunMessage &m) { m.mapped = bwtest::REFLEXIVE; })));
  EXPECT_EQ(relay.client.getReflexive(), bwtest::REFLEXIVE);
}

TEST_F(ShimOnAScriptedRelay, PumpingKeepsTheClientsTimers) {
  relay.client.requestBinding(0);
  const size_t sent = relay.sent.size();
  // The request was made at 0, so this brings the clock to the moment of the first retry. The
  // shim's socket is not open, yet pump() must still tick the client.
  clock.advance(bw::TurnClient::FIRST_RETRY_MS);
  shim.pump();
  EXPECT_EQ(relay.sent.size(), sent + 1) << "the binding was sent again";
}

TEST(RelayShim, AJoinerPlaysWithAHostThroughTheRelayOnLoopback) {
  bwtest::TurnServerProcess server;
  ASSERT_EQ(server.start(), "") << server.log();
  bw::SteadyTimeSource clock;

  bw::EnetLink host;
  ASSERT_EQ(host.host("", 0), 0) << host.getError();
  // The client sends through the host's own socket, so the relay's answers come back to that
  // socket, where the shim's filter can pick them out.
  bw::TurnClient turn(server.address(), bwtest::USER, bwtest::PASSWORD, host.datagramSender());
  bw::RelayShim shim(turn, clock, host.getPort());
  ASSERT_EQ(shim.open(), 0);
  host.addDatagramFilter(&shim);
  turn.requestAllocation(clock.nowMs());

  bw::EnetLink joiner;
  ASSERT_EQ(joiner.openForJoin(), 0) << joiner.getError();
  // Both ends run on this one thread, so each wait has to service them in turn. It gives up after
  // ten seconds, with a last look at the condition. Nothing here calls pump(), so the host's
  // service has to drive the shim.
  const auto serviceUntil = [&](const std::function<bool()> &condition) {
    const int64_t end = clock.nowMs() + 10000;
    while (clock.nowMs() < end) {
      if (condition()) return true;
      host.service(2);
      joiner.service(2);
    }
    return condition();
  };
  // Waits for any end to the allocation, so that a failed one reports its error at once instead of
  // running into the time limit.
  ASSERT_TRUE(serviceUntil([&] { return turn.getState() != bw::TurnClient::WORKING; }));
  ASSERT_EQ(turn.getState(), bw::TurnClient::READY) << turn.getError();

  // The host lets the joiner's IP through the relay and seats only what comes through it.
  turn.permitIp(bwtest::LOOPBACK, clock.nowMs());
  // The host's network library sees relayed datagrams as coming from the shim's address, so that
  // is the address to accept, not the joiner's.
  host.acceptOnlyFrom({shim.getLocalAddress()});
  // The joiner needs no relay client: it connects to the relayed address as to an ordinary host.
  ASSERT_EQ(joiner.connectTo(turn.getRelayed()), 0) << joiner.getError();
  ASSERT_TRUE(serviceUntil([&] { return joiner.isConnected(); }));

  bw::NetMessage hello;
  hello.type = bw::NetMessage::HELLO;
  hello.protocol_version = bw::net::PROTOCOL_VERSION;
  hello.game_version = "1.0.0";
  joiner.send(hello, true);
  bw::NetMessage received;
  ASSERT_TRUE(serviceUntil([&] { return host.receive(received); }));
  EXPECT_EQ(received.type, bw::NetMessage::HELLO);
  EXPECT_TRUE(host.isConnected());
  EXPECT_EQ(host.getPeerAddress(), shim.getLocalAddress());
  EXPECT_EQ(shim.getPeer(),
            (bw::NetAddress{bwtest::LOOPBACK, static_cast<uint16_t>(joiner.getPort())}));

  bw::NetMessage hash;
  hash.type = bw::NetMessage::HASH;
  hash.frame = 30;
  // Fills both halves of 64 bits, so a hash cut to 32 bits on the way would not match.
  hash.hash = 0x1234567890ABCDEFu;
  host.send(hash, true);
  ASSERT_TRUE(serviceUntil([&] { return joiner.receive(received); }));
  EXPECT_EQ(received.type, bw::NetMessage::HASH);
  EXPECT_EQ(received.hash, hash.hash);
  // New values for the way back, so that what is left in received from the first message cannot
  // pass the checks.
  hash.frame = 60;
  hash.hash = 42;
  joiner.send(hash, true);
  ASSERT_TRUE(serviceUntil([&] { return host.receive(received); }));
  EXPECT_EQ(received.type, bw::NetMessage::HASH);
  EXPECT_EQ(received.frame, 60);
  EXPECT_EQ(received.hash, 42u);
  EXPECT_GT(turn.getBytesRelayed(), 0u);
  EXPECT_EQ(turn.getDropped(), 0);
  // The shim is destroyed before the host, which was given a pointer to it, so it is taken out
  // first.
  host.removeDatagramFilter(&shim);
}
