/*
 * Runs bw::EnetLink against real UDP traffic on loopback, with both ends in one thread. A test
 * opens a link on port 0 so that the system picks a free port, points other connections at it, and
 * calls pumpUntil, which services the link and its peers in turn until a condition holds. Nothing
 * moves between those calls, so connecting, greeting and sending take effect only while the test
 * pumps. RawPeer plays a joining player with the network library alone, while bare sockets supply
 * traffic that the library would not produce. The seat, the one place for a fellow player, is what
 * most cases turn on: a connection gets it by greeting, and others are told BUSY.
 */
#include <arpa/inet.h>
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EnetLink.h"
#include "NetMessage.h"

namespace {

/// A bare connection of the network library, saying whatever bytes a test gives it.
class RawPeer {
 public:
  // The host is made without an address, for one outgoing connection on one channel.
  // enet_host_connect only queues the request, so the peer is not connected until service has run
  // on both sides.
  explicit RawPeer(int port) : host(enet_host_create(nullptr, 1, 1, 0, 0)) {
    ENetAddress address;
    enet_address_set_host(&address, "127.0.0.1");
    address.port = static_cast<enet_uint16>(port);
    peer = enet_host_connect(host, &address, 1, 0);
  }
  // Destroying the host sends no farewell, so the other side is not told; hangUp is the way to go
  // with notice.
  ~RawPeer() { enet_host_destroy(host); }
  RawPeer(const RawPeer &) = delete;
  RawPeer &operator=(const RawPeer &) = delete;

  /// Services the connection once; the payloads of what arrived.
  std::vector<std::string> service() {
    std::vector<std::string> received;
    ENetEvent event;
    // Each call waits up to 1 ms for an event, and the loop goes on until a call finds none, so an
    // idle peer costs about 1 ms per round.
    while (enet_host_service(host, &event, 1) > 0) {
      if (event.type == ENET_EVENT_TYPE_CONNECT) connected = true;
      if (event.type == ENET_EVENT_TYPE_DISCONNECT) connected = false;
      if (event.type == ENET_EVENT_TYPE_RECEIVE) {
        received.emplace_back(reinterpret_cast<const char *>(event.packet->data),
                              event.packet->dataLength);
        // The whole payload must be the single BUSY byte. The flag is never cleared, so a test may
        // look at it long after the message came.
        if (received.back() == std::string(1, static_cast<char>(bw::NetMessage::BUSY))) {
          told_busy = true;
        }
        // A received packet belongs to the receiver, so its bytes are copied out above before it
        // is freed.
        enet_packet_destroy(event.packet);
      }
    }
    return received;
  }
  // Queues the bytes as one reliable packet on channel 0, so packets arrive in the order they were
  // sent. They leave when the peer is next serviced.
  void send(const std::string &bytes) {
    enet_peer_send(peer, 0,
                   enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
  }
  /// Says HELLO, as a player who joins does.
  void greet();
  /// Closes the connection at once.
  void hangUp() {
    // The library sends the notice at once but raises no DISCONNECT event on this side, so the
    // flag has to be cleared by hand.
    enet_peer_disconnect_now(peer, 0);
    connected = false;
  }

  bool connected = false;
  /// Whether the host told this connection that another pirate plays.
  bool told_busy = false;

 private:
  ENetHost *host;
  // Belongs to host and goes with it, so it is not freed separately.
  ENetPeer *peer;
};

/// Services both sides until the condition holds (or about rounds * 5 ms pass); the
/// condition is asked once per round, so it may take what it finds.
bool pumpUntil(bw::EnetLink &link, const std::vector<RawPeer *> &peers,
               const std::function<bool()> &condition, int rounds = 400) {
  for (int i = 0; i < rounds; i++) {
    // Asked before any servicing, so a condition that already holds uses no round.
    if (condition()) return true;
    link.service(2);
    // What the peers receive is thrown away here, apart from the flags they keep. A test that
    // needs the payloads must leave that peer out of the list and service it in the condition.
    for (RawPeer *peer : peers) peer->service();
  }
  return false;
}

std::string encoded(const bw::NetMessage &message) {
  const std::vector<uint8_t> bytes = bw::encodeMessage(message);
  return std::string(bytes.begin(), bytes.end());
}

// Defined outside the class because it needs encoded, which comes after it.
void RawPeer::greet() {
  bw::NetMessage hello;
  hello.type = bw::NetMessage::HELLO;
  hello.protocol_version = bw::net::PROTOCOL_VERSION;
  hello.game_version = "1.0.0";
  send(encoded(hello));
}

/// Connects the player and has it greet, until the host gives it the seat.
bool seatPlayer(bw::EnetLink &host, RawPeer &player) {
  // The library refuses to send on a connection that is not yet established, so the greeting has
  // to wait for this.
  if (!pumpUntil(host, {&player}, [&] { return player.connected; })) return false;
  player.greet();
  return pumpUntil(host, {&player}, [&] { return host.isConnected(); });
}

/// Connection requests that are never finished: the library's CONNECT command, sent from a
/// bare socket that never acknowledges the answer, one for each connect id.
void sendHalfOpenConnects(int port, int count) {
  // A plain socket is needed because the library's own client would answer and so finish the
  // handshake. A failed assertion here leaves only this function, not the test that called it.
  const int stranger = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(stranger, 0);
  sockaddr_in host{};
  host.sin_family = AF_INET;
  host.sin_port = htons(static_cast<uint16_t>(port));
  host.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (int i = 0; i < count; i++) {
    std::vector<uint8_t> datagram;
    // Writes the high byte first, as the protocol wants: 0x8fff becomes 8f ff. put32 does the same
    // with the high half first.
    const auto put16 = [&](uint32_t value) {
      datagram.push_back(static_cast<uint8_t>(value >> 8));
      datagram.push_back(static_cast<uint8_t>(value));
    };
    const auto put32 = [&](uint32_t value) {
      put16(value >> 16);
      put16(value & 0xffff);
    };
    // Header: no peer id yet, with a sent time; then CONNECT, to be acknowledged, channel
    // 0xff, sequence 1, peer 0, sessions 0xff, MTU, window, one channel, no bandwidth limits,
    // throttle interval, acceleration, deceleration, connect id, data.
    put16(0x8fff);
    put16(1234);
    datagram.push_back(0x82);
    datagram.push_back(0xff);
    put16(1);
    put16(0);
    datagram.push_back(0xff);
    datagram.push_back(0xff);
    // The connect id changes with i because the library ignores a repeated request with the same
    // sender and id. A count of 3 sends 0x5eed0000, 0x5eed0001 and 0x5eed0002, which are three
    // separate requests from one port.
    for (uint32_t value : {1400u, 32768u, 1u, 0u, 0u, 5000u, 2u, 2u, 0x5eed0000u + i, 0u}) {
      put32(value);
    }
    sendto(stranger, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr *>(&host),
           sizeof host);
  }
  close(stranger);
}

}  // namespace

TEST(EnetLink, DropsAndCountsWhatIsMalformedAndTurnsASecondPlayerAway) {
  bw::EnetLink host;
  ASSERT_EQ(host.host("127.0.0.1", 0), 0) << host.getError();
  RawPeer player(host.getPort());
  ASSERT_TRUE(seatPlayer(host, player));
  bw::NetMessage greeting;
  // The greeting stays queued for the game, so it must be taken first or the receive further down
  // would return it instead of the hash.
  ASSERT_TRUE(host.receive(greeting));
  EXPECT_EQ(greeting.type, bw::NetMessage::HELLO) << "the greeting that took the seat is read";

  // The last entry gives its length, 8, because a string built from the bare literal would end at
  // the first zero byte.
  const std::vector<std::string> hostile = {
      "",                                                  // nothing
      std::string(1, '\x09'),                              // an unknown type
      std::string(1, '\x01'),                              // a greeting cut short
      std::string(2000, '\xff'),                           // too large
      std::string("\x03\x00\x00\x01\x01\x00\x50\x00", 8),  // a key out of range
  };
  for (const std::string &bytes : hostile) player.send(bytes);
  bw::NetMessage hash;
  hash.type = bw::NetMessage::HASH;
  hash.frame = 30;
  hash.hash = 42;
  // Sent after the malformed messages on the same ordered channel, so once it arrives all five
  // have been handled and the drop count can be checked without more waiting.
  player.send(encoded(hash));

  bw::NetMessage received;
  ASSERT_TRUE(pumpUntil(host, {&player}, [&] { return host.receive(received); }));
  EXPECT_EQ(received.type, bw::NetMessage::HASH) << "the game goes on after what was dropped";
  EXPECT_EQ(received.hash, 42u);
  EXPECT_EQ(host.getDropped(), static_cast<int64_t>(hostile.size()));
  EXPECT_FALSE(host.receive(received));

  RawPeer second(host.getPort());
  std::vector<std::string> told;
  // The second peer is not in the list because pumpUntil would discard what it reads; the
  // condition services it and keeps the payloads.
  pumpUntil(host, {&player}, [&] {
    for (const std::string &bytes : second.service()) told.push_back(bytes);
    return !told.empty();
  });
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told.front(), std::string(1, static_cast<char>(bw::NetMessage::BUSY)));
  EXPECT_TRUE(host.isConnected()) << "the first player stays";
}

TEST(EnetLink, AnAddressThatCannotBeUsedIsRefusedWithItsReason) {
  bw::EnetLink first;
  // Holds its port on all local addresses for the whole test, so the cases can ask for a port that
  // is certainly taken.
  ASSERT_EQ(first.host("", 0), 0);
  const std::string port = std::to_string(first.getPort());
  struct Case {
    const char *what;
    // Whether the case calls host; otherwise it calls join.
    bool hosts;
    std::string address;
    std::string error;
  };
  // The foreign address is from a block reserved for documentation and the .invalid ending is
  // reserved never to resolve, so these cases do not depend on the machine's network.
  const std::vector<Case> cases = {
      {"a port in use", true, "", "cannot listen on 0.0.0.0:" + port + ": Address already in use"},
      {"an address not on this machine", true, "192.0.2.1",
       "cannot listen on 192.0.2.1:" + port + ": Cannot assign requested address"},
      {"a host name that does not resolve", false, "no-such-host.invalid",
       "cannot resolve no-such-host.invalid"},
      {"an IPv6 address to listen on", true, "::1", "'::1': only IPv4 addresses are supported"},
      {"an IPv6 address to join", false, "[::1]", "'[::1]': only IPv4 addresses are supported"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    bw::EnetLink link;
    const int opened =
        c.hosts ? link.host(c.address, first.getPort()) : link.join(c.address, first.getPort());
    EXPECT_EQ(opened, -1);
    EXPECT_EQ(link.getError(), c.error);
  }
}

TEST(EnetLink, TheSeatGoesToTheFirstConnectionThatGreets) {
  struct Case {
    const char *what;
    bool stranger_hangs_up;  ///< else it stays connected, silent
  };
  const std::vector<Case> cases = {
      {"a stranger connected first and never greets", false},
      {"a connection opened and closed at once, as a port scan does", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    bw::EnetLink host;
    ASSERT_EQ(host.host("127.0.0.1", 0), 0) << host.getError();
    RawPeer stranger(host.getPort());
    // The stranger must be fully connected before the player starts, or the order the case is
    // about would be left to chance.
    ASSERT_TRUE(pumpUntil(host, {&stranger}, [&] { return stranger.connected; }));
    if (c.stranger_hangs_up) stranger.hangUp();
    RawPeer player(host.getPort());
    ASSERT_TRUE(pumpUntil(host, {&stranger, &player}, [&] { return player.connected; }));
    EXPECT_FALSE(host.isConnected()) << "a connection takes no seat before it greets";
    EXPECT_FALSE(host.wasDisconnected()) << "nor does its going end a waiting host";
    player.greet();
    ASSERT_TRUE(pumpUntil(host, {&stranger, &player}, [&] { return host.isConnected(); }));
    // A stranger that hung up has no connection left to be told on, so only the silent one is
    // checked.
    if (!c.stranger_hangs_up) {
      EXPECT_TRUE(pumpUntil(host, {&stranger, &player}, [&] { return stranger.told_busy; }))
          << "once the seat is taken, the others are told";
    }
    EXPECT_FALSE(player.told_busy);
    EXPECT_FALSE(host.wasDisconnected());
  }
}

TEST(EnetLink, AConnectionThatNeverGreetsIsLetGoAfterAFewSeconds) {
  bw::EnetLink host;
  ASSERT_EQ(host.host("127.0.0.1", 0), 0) << host.getError();
  RawPeer stranger(host.getPort());
  ASSERT_TRUE(pumpUntil(host, {&stranger}, [&] { return stranger.connected; }));
  // 2000 rounds are about 10 s; the default 400, about 2 s, could end before the host's patience
  // does.
  EXPECT_TRUE(pumpUntil(
      host, {&stranger}, [&] { return !stranger.connected; }, 2000))
      << "still connected after 10 s";
  EXPECT_FALSE(host.isConnected());
  EXPECT_FALSE(host.wasDisconnected());
}

TEST(EnetLink, UnfinishedConnectionRequestsLockNobodyOut) {
  struct Case {
    const char *what;
    bool during_play;  ///< else before anyone has the seat
    int requests;
  };
  const std::vector<Case> cases = {
      {"a few before the player", false, 3},
      {"a flood before the player", false, 40},
      {"a flood during play, then a second player", true, 40},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    bw::EnetLink host;
    ASSERT_EQ(host.host("127.0.0.1", 0), 0) << host.getError();
    // Made in every case. Where it does not take the seat it still connects as the pumping goes
    // on, and stays silent beside the late player.
    RawPeer first(host.getPort());
    if (c.during_play) {
      ASSERT_TRUE(seatPlayer(host, first));
    }
    sendHalfOpenConnects(host.getPort(), c.requests);
    // Gives the host a turn at the unfinished requests before the late player's own request is
    // sent.
    host.service(10);
    RawPeer late(host.getPort());
    if (c.during_play) {
      // The longer limit leaves time for the library to repeat a connection request that was not
      // answered at first.
      EXPECT_TRUE(pumpUntil(
          host, {&first, &late}, [&] { return late.told_busy; }, 2000))
          << "the second player is told, not left without an answer";
      EXPECT_TRUE(host.isConnected());
      // The first player holds the seat, so the greeting below, which expects to win it, does not
      // apply.
      continue;
    }
    ASSERT_TRUE(pumpUntil(
        host, {&first, &late}, [&] { return late.connected; }, 2000));
    late.greet();
    EXPECT_TRUE(pumpUntil(host, {&first, &late}, [&] { return host.isConnected(); }));
  }
}

TEST(EnetLink, EveryLaterPlayerIsToldAtOnceAndFreesItsSlot) {
  bw::EnetLink host;
  ASSERT_EQ(host.host("127.0.0.1", 0), 0) << host.getError();
  RawPeer player(host.getPort());
  ASSERT_TRUE(seatPlayer(host, player));
  // More than the host has slots, one after the other, each staying connected.
  std::vector<std::unique_ptr<RawPeer>> later;
  for (size_t i = 0; i < 2 * bw::EnetLink::MAX_CONNECTIONS; i++) {
    SCOPED_TRACE(i);
    // Each peer is kept alive, so no slot comes free through its destruction. Only the newest is
    // serviced, so earlier ones no longer answer the host either.
    later.push_back(std::make_unique<RawPeer>(host.getPort()));
    ASSERT_TRUE(
        pumpUntil(host, {&player, later.back().get()}, [&] { return later.back()->told_busy; }));
  }
  EXPECT_TRUE(host.isConnected());
}

namespace {

/// Takes the datagrams that start with its mark, as a hole punch takes its probes.
class MarkedDatagrams : public bw::DatagramFilter {
 public:
  // Returning true takes the datagram, and false passes it on unchanged. The size is tested first
  // so that four bytes are there to compare.
  bool filter(bw::NetAddress &from, const uint8_t *&data, size_t &size) override {
    if (size < 4 || std::string(reinterpret_cast<const char *>(data), 4) != "MARK") return false;
    senders.push_back(from);
    return true;
  }
  void pump() override { pumps++; }

  // One entry for each datagram taken, so its size is also their count.
  std::vector<bw::NetAddress> senders;
  int pumps = 0;
};

/// A plain UDP socket on loopback, beside the library's.
struct PlainSocket {
  // The port is left 0 in the address, so bind picks a free one and getsockname reads it back;
  // port stays 0 if either call fails.
  PlainSocket() : fd(socket(AF_INET, SOCK_DGRAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0) {
      port = ntohs(address.sin_port);
    }
  }
  ~PlainSocket() { close(fd); }
  PlainSocket(const PlainSocket &) = delete;
  PlainSocket &operator=(const PlainSocket &) = delete;

  void sendTo(int to_port, const std::string &bytes) const {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(to_port));
    sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr *>(&address),
           sizeof address);
  }
  // Does not wait, so it can be asked again in each round of pumpUntil; the result is empty when
  // nothing has arrived.
  std::string receive() const {
    char buffer[2048];
    const ssize_t got = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    return got > 0 ? std::string(buffer, static_cast<size_t>(got)) : "";
  }

  int fd;
  uint16_t port = 0;
};

}  // namespace

TEST(EnetLink, OtherDatagramsShareTheSocketAndTheFiltersSeeEachBeforeTheLibrary) {
  bw::EnetLink host;
  ASSERT_EQ(host.host("127.0.0.1", 0), 0) << host.getError();
  MarkedDatagrams marked;
  host.addDatagramFilter(&marked);
  PlainSocket prober;
  // Both datagrams are waiting at the host's socket before the player sends anything, so by the
  // time the player is seated the host has read past them.
  prober.sendTo(host.getPort(), "MARK one");
  prober.sendTo(host.getPort(), "not marked: the library drops it");
  RawPeer player(host.getPort());
  ASSERT_TRUE(seatPlayer(host, player)) << "the library's own traffic still passes";
  // Exactly one shows that neither the unmarked datagram nor the library's own packets were taken.
  ASSERT_EQ(marked.senders.size(), 1u);
  EXPECT_EQ(marked.senders[0].toString(), "127.0.0.1:" + std::to_string(prober.port));
  EXPECT_GT(marked.pumps, 0);

  // The address is a plain number with its first part in the highest byte, 0x7f being 127.
  const bw::NetAddress to{0x7f000001, prober.port};
  host.sendDatagram(to, reinterpret_cast<const uint8_t *>("raw"), 3);
  std::string got;
  // Reading removes the datagram from the socket, so the condition stores it in got as it tests
  // it.
  pumpUntil(host, {&player}, [&] { return !(got = prober.receive()).empty(); });
  EXPECT_EQ(got, "raw");

  host.removeDatagramFilter(&marked);
  prober.sendTo(host.getPort(), "MARK two");
  // The condition never holds, so all 20 rounds run, about 100 ms, giving the datagram time to
  // reach the host before its absence from the filter is checked.
  pumpUntil(
      host, {&player}, [] { return false; }, 20);
  EXPECT_EQ(marked.senders.size(), 1u) << "a removed filter sees nothing more";
}

TEST(EnetLink, AHostToldWhoMayJoinTurnsAnyoneElseAway) {
  bw::EnetLink host;
  ASSERT_EQ(host.host("127.0.0.1", 0), 0) << host.getError();
  bw::EnetLink joiner;
  // Opens the joiner's socket without connecting, because the host must be told its port before
  // the connection request arrives.
  ASSERT_EQ(joiner.openForJoin(), 0) << joiner.getError();
  bw::NetAddress joiner_address;
  ASSERT_TRUE(bw::parseNetAddress("127.0.0.1:" + std::to_string(joiner.getPort()), joiner_address));
  host.acceptOnlyFrom({joiner_address});

  // Comes from the same IP address as the joiner, so only the port tells them apart. It is refused
  // without having greeted and while the seat is still free.
  RawPeer stranger(host.getPort());
  EXPECT_TRUE(pumpUntil(host, {&stranger}, [&] { return stranger.told_busy; }))
      << "a connection from elsewhere is told at once";
  ASSERT_EQ(joiner.connectTo({0x7f000001, static_cast<uint16_t>(host.getPort())}), 0);
  bw::NetMessage hello;
  hello.type = bw::NetMessage::HELLO;
  hello.protocol_version = bw::net::PROTOCOL_VERSION;
  // The joiner is a link, not a RawPeer, so the condition services it. It greets again in each
  // round until the host gives it the seat.
  EXPECT_TRUE(pumpUntil(host, {&stranger}, [&] {
    joiner.service(1);
    if (joiner.isConnected()) joiner.send(hello, true);
    return host.isConnected();
  }));
  EXPECT_EQ(host.getPeerAddress().toString(), "127.0.0.1:" + std::to_string(joiner.getPort()));
}
