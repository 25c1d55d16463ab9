#include <enet/enet.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EnetLink.h"
#include "NetMessage.h"

namespace {

/// A bare connection of the network library, saying whatever bytes a test gives it.
class RawPeer {
 public:
  explicit RawPeer(int port) : host(enet_host_create(nullptr, 1, 1, 0, 0)) {
    ENetAddress address;
    enet_address_set_host(&address, "127.0.0.1");
    address.port = static_cast<enet_uint16>(port);
    peer = enet_host_connect(host, &address, 1, 0);
  }
  ~RawPeer() { enet_host_destroy(host); }
  RawPeer(const RawPeer &) = delete;
  RawPeer &operator=(const RawPeer &) = delete;

  /// Services the connection once; the payloads of what arrived.
  std::vector<std::string> service() {
    std::vector<std::string> received;
    ENetEvent event;
    while (enet_host_service(host, &event, 1) > 0) {
      if (event.type == ENET_EVENT_TYPE_CONNECT) connected = true;
      if (event.type == ENET_EVENT_TYPE_DISCONNECT) connected = false;
      if (event.type == ENET_EVENT_TYPE_RECEIVE) {
        received.emplace_back(reinterpret_cast<const char *>(event.packet->data),
                              event.packet->dataLength);
        enet_packet_destroy(event.packet);
      }
    }
    return received;
  }
  void send(const std::string &bytes) {
    enet_peer_send(peer, 0,
                   enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
  }

  bool connected = false;

 private:
  ENetHost *host;
  ENetPeer *peer;
};

/// Services both sides until the condition holds (or about two seconds pass); the
/// condition is asked once per round, so it may take what it finds.
bool pumpUntil(bw::EnetLink &link, const std::vector<RawPeer *> &peers,
               const std::function<bool()> &condition) {
  for (int i = 0; i < 400; i++) {
    if (condition()) return true;
    link.service(2);
    for (RawPeer *peer : peers) peer->service();
  }
  return false;
}

std::string encoded(const bw::NetMessage &message) {
  const std::vector<uint8_t> bytes = bw::encodeMessage(message);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(EnetLink, DropsAndCountsWhatIsMalformedAndTurnsASecondPlayerAway) {
  bw::EnetLink host;
  ASSERT_EQ(host.host("127.0.0.1", 0), 0) << host.getError();
  RawPeer player(host.getPort());
  ASSERT_TRUE(pumpUntil(host, {&player}, [&] { return host.isConnected() && player.connected; }));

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
  player.send(encoded(hash));

  bw::NetMessage received;
  ASSERT_TRUE(pumpUntil(host, {&player}, [&] { return host.receive(received); }));
  EXPECT_EQ(received.type, bw::NetMessage::HASH) << "the game goes on after what was dropped";
  EXPECT_EQ(received.hash, 42u);
  EXPECT_EQ(host.getDropped(), static_cast<int64_t>(hostile.size()));
  EXPECT_FALSE(host.receive(received));

  RawPeer second(host.getPort());
  std::vector<std::string> told;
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
  ASSERT_EQ(first.host("", 0), 0);
  bw::EnetLink second;
  EXPECT_EQ(second.host("", first.getPort()), -1);
  EXPECT_EQ(second.getError(),
            "cannot listen on port " + std::to_string(first.getPort()) + " (is it in use?)");
  bw::EnetLink joiner;
  EXPECT_EQ(joiner.join("no-such-host.invalid", first.getPort()), -1);
  EXPECT_EQ(joiner.getError(), "cannot resolve no-such-host.invalid");
}
