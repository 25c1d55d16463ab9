/*
 * Checks the parsing of dotted IPv4 text and the test for private addresses. Both tests are tables
 * run through parseNetAddress, the first comparing the result as toString writes it.
 */
#include <gtest/gtest.h>

#include <string>

#include "NetAddress.h"

namespace {

TEST(NetAddress, ReadsDottedAddressesWithOrWithoutAPortAndRefusesEverythingElse) {
  struct Case {
    std::string text;
    bool ok;
    std::string read;  // as toString writes it, from a port of 7 before
  };
  const Case cases[] = {
      {"192.168.1.20:27315", true, "192.168.1.20:27315"},
      {"10.0.0.1", true, "10.0.0.1:7"},
      {"255.255.255.255:65535", true, "255.255.255.255:65535"},
      {"0.0.0.0:0", true, "0.0.0.0:0"},
      {"256.1.1.1", false, ""},
      {"1.2.3", false, ""},
      {"1.2.3.4.5", false, ""},
      {"1.2.3.4:65536", false, ""},
      {"1.2.3.4:", false, ""},
      {"1.2.3.4:80x", false, ""},
      {"1.2.3.0004", false, ""},
      {"example.org", false, ""},
      {"", false, ""},
      {" 1.2.3.4", false, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    bw::NetAddress address;
    address.port = 7;
    ASSERT_EQ(bw::parseNetAddress(c.text, address), c.ok);
    // After a refusal the content of address is not checked.
    if (c.ok) {
      EXPECT_EQ(address.toString(), c.read);
    }
  }
}

TEST(NetAddress, KnowsThePrivateRanges) {
  const std::pair<std::string, bool> cases[] = {
      {"10.1.2.3", true},       {"127.0.0.1", true},   {"172.16.0.1", true},
      {"172.31.255.255", true}, {"172.32.0.1", false}, {"192.168.1.1", true},
      {"169.254.0.9", true},    {"100.64.0.1", true},  {"100.128.0.1", false},
      {"198.51.100.7", false},  {"8.8.8.8", false},    {"0.0.0.0", true},
  };
  for (const auto &[text, is_private] : cases) {
    SCOPED_TRACE(text);
    bw::NetAddress address;
    ASSERT_TRUE(bw::parseNetAddress(text, address));
    EXPECT_EQ(address.isPrivate(), is_private);
  }
}

}  // namespace
