#include "RoomConnector.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BrokerHelpers.h"
#include "EnetLink.h"
#include "NetMessage.h"
#include "PortMapper.h"
#include "RelayTestHelpers.h"
#include "ScratchFolder.h"
#include "SteadyTimeSource.h"

namespace {

/// The meeting server of the tests: a real broker and a real relay on loopback.
struct MeetingServer {
  MeetingServer() : broker(scratch.path()) {}

  /// Starts both; empty, or why not.
  std::string start() {
    std::string error;
    if (!broker.start(error)) return error;
    return relay.start();
  }

  bw::RoomServer server() const {
    bw::RoomServer where;
    where.name = "127.0.0.1";
    where.broker_port = broker.getPort();
    where.relay_port = relay.address().port;
    where.relay_user = bwtest::USER;
    where.relay_password = bwtest::PASSWORD;
    return where;
  }

  bwtest::ScratchFolder scratch;
  bwtest::MosquittoBroker broker;
  bwtest::TurnServerProcess relay;
};

/// One side of a room's game: its socket, a router that maps nothing (the tests ask no real
/// router), and its connector.
struct Side {
  Side(bool host, const bw::RoomServer &server) : mapper(NoRouter()) {
    opened = host ? link.host("127.0.0.1", 0) : link.openForJoin();
    connector = std::make_unique<bw::RoomConnector>(link, clock, server, mapper);
  }

  static std::vector<std::unique_ptr<bw::PortMappingBackend>> NoRouter() { return {}; }

  bw::SteadyTimeSource clock;
  bw::EnetLink link;
  bw::PortMapper mapper;
  int opened = -1;
  std::unique_ptr<bw::RoomConnector> connector;
};

/// Polls the connectors until the first of them is no longer working, or for at most
/// limit_ms; the others (a host waiting on) are polled beside it.
void pollUntilDone(const std::vector<bw::RoomConnector *> &connectors, int64_t limit_ms) {
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(limit_ms)) {
    for (bw::RoomConnector *connector : connectors) connector->poll();
    if (connectors.front()->getResult() != bw::RoomConnector::WORKING) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

/// Opens the host's room and polls it until a joiner can find it.
void openRoom(bw::RoomConnector &host) {
  bool opened = false;
  host.setRoomOpened([&opened](const bw::RoomCode &) { opened = true; });
  ASSERT_EQ(host.host(), 0) << host.getMessage();
  for (int i = 0; i < 10000 && !opened && host.poll() == bw::RoomConnector::WORKING; i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(opened) << host.getMessage();
}

}  // namespace

TEST(RoomConnector, TwoSidesWithTheCodeMeetAndConnectStraightAndEachProvesItKnowsTheCode) {
  MeetingServer meeting;
  ASSERT_EQ(meeting.start(), "");
  Side host(true, meeting.server());
  Side joiner(false, meeting.server());
  ASSERT_EQ(host.opened, 0);
  ASSERT_EQ(joiner.opened, 0);
  openRoom(*host.connector);
  ASSERT_EQ(joiner.connector->join(host.connector->getCode()), 0);
  pollUntilDone({joiner.connector.get(), host.connector.get()}, 15000);

  ASSERT_EQ(joiner.connector->getResult(), bw::RoomConnector::CONNECTED)
      << joiner.connector->getMessage();
  // The host counts the joiner in once its greeting arrives, as the handshake sends it.
  bw::NetMessage hello;
  hello.type = bw::NetMessage::HELLO;
  hello.protocol_version = bw::net::PROTOCOL_VERSION;
  joiner.link.send(hello, true);
  for (int i = 0; i < 2000 && host.connector->poll() == bw::RoomConnector::WORKING; i++) {
    joiner.link.service(1);
  }
  joiner.link.service(10);
  ASSERT_EQ(host.connector->getResult(), bw::RoomConnector::CONNECTED)
      << host.connector->getMessage();
  EXPECT_FALSE(host.connector->isRelayed());
  EXPECT_FALSE(joiner.connector->isRelayed());
  EXPECT_EQ(host.link.getPeerAddress().port, joiner.link.getPort());

  EXPECT_TRUE(host.connector->checkProof(joiner.connector->ourProof()));
  EXPECT_TRUE(joiner.connector->checkProof(host.connector->ourProof()));
  EXPECT_FALSE(host.connector->checkProof(host.connector->ourProof()))
      << "a side's own proof played back proves nothing";

  // The room is closed to a third pirate with the code.
  Side third(false, meeting.server());
  ASSERT_EQ(third.connector->join(host.connector->getCode()), 0);
  pollUntilDone({third.connector.get()}, 10000);
  EXPECT_EQ(third.connector->getResult(), bw::RoomConnector::FAILED);
  EXPECT_EQ(third.connector->getMessage(), "the room " + host.connector->getCode().toString() +
                                               " is full: two pirates already play in it");
}

TEST(RoomConnector, AWrongCodeOrAMissingMeetingServerFailsWithTheReasonInTime) {
  MeetingServer meeting;
  ASSERT_EQ(meeting.start(), "");
  bw::RoomCode wrong;
  std::string error;
  ASSERT_TRUE(bw::RoomCode::parse("222-222-222", wrong, error)) << error;
  {
    SCOPED_TRACE("a wrong code");
    Side host(true, meeting.server());
    Side joiner(false, meeting.server());
    openRoom(*host.connector);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(joiner.connector->join(wrong), 0);
    pollUntilDone({joiner.connector.get(), host.connector.get()}, 15000);
    EXPECT_EQ(joiner.connector->getResult(), bw::RoomConnector::FAILED);
    EXPECT_EQ(joiner.connector->getMessage(),
              "there is no room 222-222-222 on 127.0.0.1: the code is wrong, or the room has "
              "closed");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(host.connector->getResult(), bw::RoomConnector::WORKING)
        << "the host's room waits on";
  }
  {
    SCOPED_TRACE("no broker");
    bw::RoomServer nowhere = meeting.server();
    nowhere.broker_port = bwtest::freeUdpPort();
    meeting.broker.stop();
    Side joiner(false, nowhere);
    // Refused at once, or after the wait for an answer.
    if (joiner.connector->join(wrong) == 0) pollUntilDone({joiner.connector.get()}, 10000);
    EXPECT_EQ(joiner.connector->getResult(), bw::RoomConnector::FAILED);
    EXPECT_NE(joiner.connector->getMessage().find("cannot reach the meeting server at 127.0.0.1"),
              std::string::npos)
        << joiner.connector->getMessage();
  }
}
