/*
 * Checks how the port mapping code turns the raw results of the UPnP library into an Answer,
 * without a router or network. The three static readers are fed hand-written values in the order
 * of a real exchange: the router's state, its external address, then the mapping. Each reader
 * either lets the exchange go on or leaves a kind and a reason in the Answer, and the reasons are
 * compared word for word, so a change of wording there breaks these tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "NetAddress.h"
#include "UpnpPortMapping.h"

namespace {

using Answer = bw::PortMappingBackend::Answer;
using bw::UpnpPortMapping;

}  // namespace

TEST(UpnpPortMapping, OnlyAConnectedRouterIsAskedFurther) {
  Answer answer;
  EXPECT_TRUE(UpnpPortMapping::readRouter(1, answer));
  EXPECT_FALSE(UpnpPortMapping::readRouter(0, answer));
  // Result 0 has its own kind and an empty reason, which keeps it apart from a refusal.
  EXPECT_EQ(answer.kind, Answer::NO_ROUTER);
  EXPECT_EQ(answer.reason, "");
  // Whatever else the library says, the router is not asked for a mapping, and why is told.
  for (const int result : {2, 3, 4, 5, -1}) {
    SCOPED_TRACE(result);
    EXPECT_FALSE(UpnpPortMapping::readRouter(result, answer));
    EXPECT_FALSE(answer.reason.empty());
  }
  EXPECT_FALSE(UpnpPortMapping::readRouter(99, answer));
  EXPECT_EQ(answer.kind, Answer::REFUSED);
  EXPECT_EQ(answer.reason, "an unknown answer 99");
}

TEST(UpnpPortMapping, TheExternalAddressMustBeADottedAddressAlone) {
  struct Case {
    std::string name;
    int result;
    std::string written;
    bool accepted;
    /// What is read: the address, or the reason it is refused.
    std::string read;
  };
  // A nonzero result is refused before the text counts: 501 comes with a well-formed address and
  // still fails. In the last case the newline and the escape byte each become one '?', while the
  // printable "[2J" stays.
  const std::vector<Case> cases = {
      {"an address", 0, "198.51.100.7", true, "198.51.100.7"},
      {"the router failed", 501, "198.51.100.7", false,
       "it did not tell its external address: 501 Action Failed"},
      {"the library failed", -3, "", false,
       "it did not tell its external address: -3 Miniupnpc HTTP error"},
      {"nothing", 0, "", false, "an external address that does not parse: ''"},
      {"with a port", 0, "198.51.100.7:80", false,
       "an external address that does not parse: '198.51.100.7:80'"},
      {"a number too large", 0, "198.51.100.256", false,
       "an external address that does not parse: '198.51.100.256'"},
      {"three numbers", 0, "198.51.100", false,
       "an external address that does not parse: '198.51.100'"},
      {"a name", 0, "router.home", false, "an external address that does not parse: 'router.home'"},
      {"control characters, shown as such", 0, "1.2.3.4\n\x1b[2J", false,
       "an external address that does not parse: '1.2.3.4??[2J'"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Zero-filled, so the copied text ends in a zero as long as a case stays under 64 characters.
    char text[64] = {};
    std::copy(c.written.begin(), c.written.end(), text);
    // A marker value: a refusal must leave the caller's ip untouched.
    uint32_t ip = 7;
    Answer answer;
    const bool read = UpnpPortMapping::readExternalAddress(c.result, text, sizeof text, ip, answer);
    ASSERT_EQ(read, c.accepted);
    if (c.accepted) {
      bw::NetAddress expected;
      ASSERT_TRUE(bw::parseNetAddress(c.read, expected));
      EXPECT_EQ(ip, expected.ip);
      continue;
    }
    EXPECT_EQ(ip, 7u);
    EXPECT_EQ(answer.kind, Answer::REFUSED);
    EXPECT_EQ(answer.reason, c.read);
  }

  // The library's buffer need not end in a zero: nothing past it is read.
  const char full[12] = {'1', '9', '8', '.', '5', '1', '.', '1', '0', '0', '.', '7'};
  uint32_t ip = 0;
  Answer answer;
  ASSERT_TRUE(UpnpPortMapping::readExternalAddress(0, full, sizeof full, ip, answer));
  // The port 1 only completes the address for printing.
  const bw::NetAddress address{ip, 1};
  EXPECT_EQ(address.toString(), "198.51.100.7:1");
  // A null text is refused even with result 0 and a nonzero size.
  EXPECT_FALSE(UpnpPortMapping::readExternalAddress(0, nullptr, 16, ip, answer));
}

TEST(UpnpPortMapping, AMappingIsGrantedOnlyOnSuccessAndARefusalSaysTheRoutersWords) {
  const Answer granted = UpnpPortMapping::readMapping(0, 0xC6336407, 27316);
  EXPECT_EQ(granted.kind, Answer::GRANTED);
  EXPECT_EQ(granted.external.toString(), "198.51.100.7:27316");
  const std::vector<std::pair<int, std::string>> refusals = {
      {718, "718 ConflictInMappingEntry"},
      {606, "606 Action not authorized"},
      {-3, "-3 Miniupnpc HTTP error"},
      {9999, "9999 UnknownError"},
  };
  for (const auto &[result, reason] : refusals) {
    SCOPED_TRACE(result);
    const Answer answer = UpnpPortMapping::readMapping(result, 0xC6336407, 27316);
    EXPECT_EQ(answer.kind, Answer::REFUSED);
    EXPECT_EQ(answer.reason, reason);
    // A refusal carries no external address, although a valid ip and port were passed in.
    EXPECT_TRUE(answer.external.isEmpty());
  }
}
