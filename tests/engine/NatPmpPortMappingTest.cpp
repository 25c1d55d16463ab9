/*
 * Drives the NAT-PMP client against a small UDP server that plays the router on a loopback
 * address. Each test gives the server a script that maps a request to its answers; the client
 * under test then sends real datagrams, and the test compares both what the client concluded and
 * what the server recorded. The byte builders at the top lay out requests and answers as they
 * travel. The last test skips the network and hands replies straight to the client's reading
 * functions.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "NatPmpPortMapping.h"
#include "NetAddress.h"

namespace {

using Answer = bw::PortMappingBackend::Answer;
using bw::NatPmpPortMapping;
using Bytes = std::vector<uint8_t>;

const uint32_t PUBLIC_IP = 0xC6336407;  // 198.51.100.7
const uint16_t PORT = 27315;

// Appends the low 16 bits, high byte first, as the network wants them: 27315 is 0x6AB3 and becomes
// 6A B3. Higher bits are dropped by the casts.
void put16(Bytes &bytes, uint32_t value) {
  bytes.push_back(static_cast<uint8_t>(value >> 8));
  bytes.push_back(static_cast<uint8_t>(value));
}

// High half first, so 3600 (0x0E10) becomes 00 00 0E 10.
void put32(Bytes &bytes, uint32_t value) {
  put16(bytes, value >> 16);
  put16(bytes, value & 0xFFFF);
}

/// The router's answer about its external address, as the protocol lays it out.
Bytes addressAnswer(uint16_t result, uint32_t ip) {
  // Version 0, then the operation asked about plus 128: the address request is operation 0, so its
  // answer is 128. The whole answer is 12 bytes.
  Bytes bytes = {0, 128};
  put16(bytes, result);
  put32(bytes, 1234);  // seconds since the router started
  put32(bytes, ip);
  return bytes;
}

/// The router's answer about a UDP mapping.
Bytes mappingAnswer(uint16_t result, uint16_t internal_port, uint16_t external_port,
                    uint32_t lifetime) {
  // The mapping request is operation 1, so its answer is 129. The whole answer is 16 bytes.
  Bytes bytes = {0, 129};
  put16(bytes, result);
  put32(bytes, 1234);
  put16(bytes, internal_port);
  put16(bytes, external_port);
  put32(bytes, lifetime);
  return bytes;
}

/// What a client asks for a UDP mapping.
Bytes mappingRequest(uint16_t internal_port, uint16_t external_port, uint32_t lifetime) {
  // Version 0, operation 1 and two reserved bytes, followed by the ports and the lifetime: 12
  // bytes in all, the size by which the scripts recognise it.
  Bytes bytes = {0, 1, 0, 0};
  put16(bytes, internal_port);
  put16(bytes, external_port);
  put32(bytes, lifetime);
  return bytes;
}

/// A home router's NAT-PMP service on a loopback address of its own (so that tests running
/// at once do not meet), answering each request as the script says.
class FakeRouter {
 public:
  /// The answers to one request, in order; none leaves it unanswered.
  using Script = std::function<std::vector<Bytes>(const Bytes &request)>;

  // Binds the socket before the thread starts, so a client may send as soon as the constructor
  // returns: a request that comes early waits in the socket.
  FakeRouter(const std::string &ip, Script new_script)
      : script(std::move(new_script)), socket_fd(socket(AF_INET, SOCK_DGRAM, 0)) {
    bw::NetAddress address;
    EXPECT_TRUE(bw::parseNetAddress(ip, address));
    // Kept in host byte order, hence the htonl below; the client is given this same value.
    gateway = address.ip;
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    // NAT-PMP has a fixed port, so two routers can only run at once on different addresses.
    bound.sin_port = htons(5351);
    bound.sin_addr.s_addr = htonl(gateway);
    EXPECT_EQ(bind(socket_fd, reinterpret_cast<const sockaddr *>(&bound), sizeof bound), 0)
        << "the router's address is taken";
    serving = std::thread([this] { serve(); });
  }
  // The thread must have ended before the socket is closed, as it may still be polling it.
  ~FakeRouter() {
    stop = true;
    serving.join();
    close(socket_fd);
  }
  FakeRouter(const FakeRouter &) = delete;
  FakeRouter &operator=(const FakeRouter &) = delete;

  // Returns a copy made under the lock, because the serving thread may append at the same time.
  std::vector<Bytes> requests() {
    std::lock_guard<std::mutex> lock(mutex);
    return received;
  }

  uint32_t gateway = 0;

 private:
  void serve() {
    while (!stop) {
      pollfd waiting{socket_fd, POLLIN, 0};
      // Waits 10 ms at most, so that a silent client cannot keep the thread from seeing stop.
      if (poll(&waiting, 1, 10) <= 0) continue;
      uint8_t buffer[64];
      sockaddr_in from{};
      socklen_t from_size = sizeof from;
      const ssize_t size = recvfrom(socket_fd, buffer, sizeof buffer, 0,
                                    reinterpret_cast<sockaddr *>(&from), &from_size);
      if (size < 0) continue;
      const Bytes request(buffer, buffer + size);
      {
        std::lock_guard<std::mutex> lock(mutex);
        // Recorded before it is answered, so a client that has its answer can count on the request
        // being in the list. The lock is let go before the script runs.
        received.push_back(request);
      }
      // Sends each answer as a datagram of its own; an empty list sends nothing, which the client
      // sees as silence.
      for (const Bytes &answer : script(request)) {
        sendto(socket_fd, answer.data(), answer.size(), 0,
               reinterpret_cast<const sockaddr *>(&from), from_size);
      }
    }
  }

  Script script;
  int socket_fd;
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::vector<Bytes> received;
  // Declared last, so that the members the thread uses are built before it could start.
  std::thread serving;
};

/// A router that tells its address and answers a mapping request with `mapping`.
FakeRouter::Script answersMappingWith(const std::function<std::vector<Bytes>()> &mapping) {
  // Copies the mapping function into the script, which outlives this call. A request that is
  // neither of the two known kinds gets no answer.
  return [mapping](const Bytes &request) -> std::vector<Bytes> {
    if (request == Bytes{0, 0}) return {addressAnswer(0, PUBLIC_IP)};
    if (request.size() == 12 && request[1] == 1) return mapping();
    return {};
  };
}

}  // namespace

// Runs each script through one requestMapping call. The cases cover grants, stray or truncated
// datagrams ahead of the real answer, refusals and silence.
TEST(NatPmpPortMapping, AsksTheRoutersAddressThenTheMappingAndReadsWhatItGrants) {
  struct Case {
    std::string name;
    FakeRouter::Script script;
    Answer::Kind kind;
    /// The address granted, or the reason none is.
    std::string said;
  };
  const std::vector<Case> cases = {
      {"the same port",
       answersMappingWith([] { return std::vector<Bytes>{mappingAnswer(0, PORT, PORT, 3600)}; }),
       Answer::GRANTED, "198.51.100.7:27315"},
      {"another port, for less time",
       answersMappingWith([] { return std::vector<Bytes>{mappingAnswer(0, PORT, 40001, 120)}; }),
       Answer::GRANTED, "198.51.100.7:40001"},
      {"a late answer about its address first", answersMappingWith([] {
         // Both datagrams answer the mapping request, so the client has to pass over the first one
         // and go on reading.
         return std::vector<Bytes>{addressAnswer(0, PUBLIC_IP), mappingAnswer(0, PORT, PORT, 3600)};
       }),
       Answer::GRANTED, "198.51.100.7:27315"},
      {"an answer about its address cut short, then the whole",
       [](const Bytes &request) -> std::vector<Bytes> {
         if (request == Bytes{0, 0}) {
           const Bytes whole = addressAnswer(0, PUBLIC_IP);
           // Only 4 of the 12 bytes: enough for the result code, but without the address. The
           // client must wait for the whole answer.
           return {Bytes(whole.begin(), whole.begin() + 4), whole};
         }
         return {mappingAnswer(0, PORT, PORT, 3600)};
       },
       Answer::GRANTED, "198.51.100.7:27315"},
      {"an answer about the mapping cut short, then the whole", answersMappingWith([] {
         const Bytes whole = mappingAnswer(0, PORT, 40001, 3600);
         // Cut at 10 of 16 bytes, just after the internal port. The whole answer grants 40001, so
         // that port shows that the second datagram was the one read.
         return std::vector<Bytes>{Bytes(whole.begin(), whole.begin() + 10), whole};
       }),
       Answer::GRANTED, "198.51.100.7:40001"},
      {"not authorized",
       answersMappingWith([] { return std::vector<Bytes>{mappingAnswer(2, PORT, 0, 0)}; }),
       Answer::REFUSED, "-51 not authorized"},
      {"a mapping of another port",
       answersMappingWith([] { return std::vector<Bytes>{mappingAnswer(0, 1234, PORT, 3600)}; }),
       Answer::REFUSED, "it mapped another port, 1234"},
      {"a mapping for no time",
       answersMappingWith([] { return std::vector<Bytes>{mappingAnswer(0, PORT, PORT, 0)}; }),
       Answer::REFUSED, "it gave the mapping no time"},
      {"its address refused", [](const Bytes &) { return std::vector<Bytes>{addressAnswer(3, 0)}; },
       Answer::REFUSED, "it did not tell its external address: -52 network failure"},
      {"no answer to the mapping", answersMappingWith([] { return std::vector<Bytes>{}; }),
       Answer::REFUSED, "no answer in time"},
      {"a silent router", [](const Bytes &) { return std::vector<Bytes>{}; }, Answer::NO_ROUTER,
       ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    FakeRouter router("127.53.51.1", c.script);
    NatPmpPortMapping mapping(router.gateway);
    const Answer answer = mapping.requestMapping(PORT);
    EXPECT_EQ(answer.kind, c.kind);
    // One column serves both outcomes: the external address for a grant, the reason for anything
    // else.
    EXPECT_EQ(answer.kind == Answer::GRANTED ? answer.external.toString() : answer.reason, c.said);
    const std::vector<Bytes> requests = router.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0], (Bytes{0, 0})) << "first its address";
    // In these two cases the client never learns an external address, so no mapping request is
    // expected of it.
    if (c.name != "its address refused" && c.name != "a silent router") {
      ASSERT_GE(requests.size(), 2u);
      EXPECT_EQ(requests[1], mappingRequest(PORT, PORT, NatPmpPortMapping::LEASE_S))
          << "then the same port outside";
    }
  }
}

TEST(NatPmpPortMapping, WithdrawsOnlyAMappingItWasGranted) {
  // Atomic because the test changes it while the router's thread reads it. It is declared before
  // the router, so it outlives the thread that refers to it.
  std::atomic<bool> answers_withdrawal{true};
  FakeRouter router("127.53.51.2", [&](const Bytes &request) -> std::vector<Bytes> {
    if (request == Bytes{0, 0}) return {addressAnswer(0, PUBLIC_IP)};
    if (request == mappingRequest(PORT, PORT, NatPmpPortMapping::LEASE_S)) {
      return {mappingAnswer(0, PORT, PORT, 3600)};
    }
    // A withdrawal names the internal port with external port 0 and lifetime 0. When the flag is
    // off, the request falls through to silence.
    if (request == mappingRequest(PORT, 0, 0) && answers_withdrawal) {
      return {mappingAnswer(0, PORT, 0, 0)};
    }
    return {};
  });
  NatPmpPortMapping mapping(router.gateway);
  std::string reason;
  EXPECT_EQ(mapping.releaseMapping(reason), 0);
  EXPECT_TRUE(router.requests().empty()) << "nothing held, nothing asked";

  ASSERT_EQ(mapping.requestMapping(PORT).kind, Answer::GRANTED);
  EXPECT_EQ(mapping.releaseMapping(reason), 0);
  EXPECT_EQ(router.requests().back(), mappingRequest(PORT, 0, 0)) << "a lease of 0 withdraws it";
  // Counts the requests so far: a second release must succeed without sending another.
  const size_t asked = router.requests().size();
  EXPECT_EQ(mapping.releaseMapping(reason), 0);
  EXPECT_EQ(router.requests().size(), asked) << "withdrawn once";

  // A fresh grant is needed first, since a release with nothing held would return 0 without asking
  // the router.
  answers_withdrawal = false;
  ASSERT_EQ(mapping.requestMapping(PORT).kind, Answer::GRANTED);
  EXPECT_EQ(mapping.releaseMapping(reason), -1);
  EXPECT_EQ(reason, "no answer in time");
}

TEST(NatPmpPortMapping, ReadsOnlyAnswersOfTheKindAsked) {
  NatPmpPortMapping::Reply address;
  address.result = 0;
  address.type = 0;
  address.public_ip = PUBLIC_IP;
  uint32_t ip = 0;
  Answer answer;
  // The good reply comes first: it shows that the address is handed out when result and type are
  // both 0, so the failures below are due to the one field that differs.
  ASSERT_TRUE(NatPmpPortMapping::readPublicAddress(address, ip, answer));
  EXPECT_EQ(ip, PUBLIC_IP);

  struct Case {
    std::string name;
    NatPmpPortMapping::Reply reply;
    Answer::Kind kind;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"no answer", {NatPmpPortMapping::NO_ANSWER, 0, PUBLIC_IP, 0, 0, 0}, Answer::NO_ROUTER, ""},
      {"no NAT-PMP at the gateway", {-7, 0, PUBLIC_IP, 0, 0, 0}, Answer::NO_ROUTER, ""},
      {"an answer about a mapping",
       {0, 1, PUBLIC_IP, 0, 0, 0},
       Answer::REFUSED,
       "it answered another request"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Reset because the good reply filled it. The replies below carry PUBLIC_IP too, so an ip that
    // stays 0 shows that a rejected reply is not copied out.
    ip = 0;
    EXPECT_FALSE(NatPmpPortMapping::readPublicAddress(c.reply, ip, answer));
    EXPECT_EQ(ip, 0u);
    EXPECT_EQ(answer.kind, c.kind);
    EXPECT_EQ(answer.reason, c.reason);
  }

  // The opposite mix-up: a successful answer about the address, read as if it were about a
  // mapping.
  NatPmpPortMapping::Reply about_address;
  about_address.result = 0;
  about_address.type = 0;
  const Answer mapped = NatPmpPortMapping::readMapping(about_address, PUBLIC_IP, PORT);
  EXPECT_EQ(mapped.kind, Answer::REFUSED);
  EXPECT_EQ(mapped.reason, "it answered another request");
}
