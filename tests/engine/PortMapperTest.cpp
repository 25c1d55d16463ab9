/*
 * Checks how bw::PortMapper asks its backends in turn, which granted addresses it accepts and when
 * it gives a mapping back. A Mapper puts two scripted FakeBackends under a real PortMapper, and
 * both write to one shared list, so the order of calls across them can be compared. Log lines
 * arrive through the sink of the one LogManager instance, so one Mapper at a time can listen, and
 * its destructor takes the sink out again. The tests compare return values, external addresses,
 * backend calls and the exact log text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "LogManager.h"
#include "NetAddress.h"
#include "PortMapper.h"
#include "PortMappingBackend.h"

namespace {

using Answer = bw::PortMappingBackend::Answer;

bw::NetAddress at(const std::string &text) {
  bw::NetAddress address;
  // EXPECT_TRUE is not fatal: a text that does not parse fails the test, with the text printed,
  // but the test runs on.
  EXPECT_TRUE(bw::parseNetAddress(text, address)) << text;
  return address;
}

Answer granted(const std::string &external) {
  Answer answer;
  answer.kind = Answer::GRANTED;
  answer.external = at(external);
  return answer;
}

Answer refused(const std::string &reason) {
  Answer answer;
  answer.kind = Answer::REFUSED;
  answer.reason = reason;
  return answer;
}

// A default Answer is neither GRANTED nor REFUSED, and the mapper logs it as "no router answered".
// It may still carry a reason, which then appears in brackets.
Answer noRouter() { return Answer{}; }

/// A way of asking the router that says what the test tells it, and notes each call.
class FakeBackend : public bw::PortMappingBackend {
 public:
  FakeBackend(std::string new_name, Answer new_answer, std::vector<std::string> &new_calls)
      : name(std::move(new_name)), answer(std::move(new_answer)), calls(new_calls) {}

  const char *getName() const override { return name.c_str(); }
  Answer requestMapping(uint16_t internal_port) override {
    // Name and port share one string, such as "UPnP maps 27315", so comparing the lists checks who
    // was asked, for which port and in what order.
    calls.push_back(name + " maps " + std::to_string(internal_port));
    return answer;
  }
  int releaseMapping(std::string &reason) override {
    calls.push_back(name + " withdraws");
    if (release_fails) {
      reason = "714 NoSuchEntryInArray";
      return -1;
    }
    return 0;
  }

  bool release_fails = false;

 private:
  std::string name;
  Answer answer;
  // The list belongs to the Mapper and must outlive this backend, which still writes to it while
  // the PortMapper is being destroyed.
  std::vector<std::string> &calls;
};

/// A mapper over a fake UPnP and a fake NAT-PMP, with the calls they were given and the log
/// lines written.
struct Mapper {
  Mapper(const Answer &upnp_answer, const Answer &natpmp_answer) {
    auto new_upnp = std::make_unique<FakeBackend>("UPnP", upnp_answer, calls);
    auto new_natpmp = std::make_unique<FakeBackend>("NAT-PMP", natpmp_answer, calls);
    // Taken before the moves below, which leave new_upnp and new_natpmp null. These pointers own
    // nothing and must not be used once the PortMapper is gone.
    upnp = new_upnp.get();
    natpmp = new_natpmp.get();
    std::vector<std::unique_ptr<bw::PortMappingBackend>> backends;
    // The order of this vector is the order of asking: UPnP first, then NAT-PMP.
    backends.push_back(std::move(new_upnp));
    backends.push_back(std::move(new_natpmp));
    mapper = std::make_unique<bw::PortMapper>(std::move(backends));
    // The sink holds this Mapper's address, so the object must neither move nor be copied while it
    // listens.
    bw::LogManager::getInstance().setSink(
        [this](const std::string &line) { logged.push_back(line); });
  }
  // This body runs before the members are destroyed, so a mapping withdrawn by the dying
  // PortMapper is still noted in calls but no longer in logged.
  ~Mapper() { bw::LogManager::getInstance().setSink(nullptr); }
  Mapper(const Mapper &) = delete;
  Mapper &operator=(const Mapper &) = delete;

  std::vector<std::string> calls;
  std::vector<std::string> logged;
  FakeBackend *upnp;
  FakeBackend *natpmp;
  // Declared last and so destroyed first, while the calls list its backends write to still exists.
  std::unique_ptr<bw::PortMapper> mapper;
};

}  // namespace

TEST(PortMapper, TakesTheFirstUsableMappingAndPassesOverWhatNoRouterShouldSay) {
  struct Case {
    std::string name;
    Answer upnp;
    Answer natpmp;
    /// The external address granted; empty when none is.
    std::string external;
    std::vector<std::string> calls;
    std::vector<std::string> logged;
  };
  const std::vector<Case> cases = {
      {"UPnP grants the port",
       granted("198.51.100.7:27315"),
       granted("198.51.100.7:27315"),
       "198.51.100.7:27315",
       {"UPnP maps 27315"},
       {"Network: the router mapped UDP port 27315 to 198.51.100.7:27315 (UPnP)"}},
      {"no UPnP router, NAT-PMP grants another port",
       noRouter(),
       granted("198.51.100.7:40001"),
       "198.51.100.7:40001",
       {"UPnP maps 27315", "NAT-PMP maps 27315"},
       {"Network: no router answered UPnP",
        "Network: the router mapped UDP port 27315 to 198.51.100.7:40001 (NAT-PMP)"}},
      {"UPnP refuses",
       refused("718 ConflictInMappingEntry"),
       granted("198.51.100.7:27315"),
       "198.51.100.7:27315",
       {"UPnP maps 27315", "NAT-PMP maps 27315"},
       {"Network: the router refused a port mapping (UPnP): 718 ConflictInMappingEntry",
        "Network: the router mapped UDP port 27315 to 198.51.100.7:27315 (NAT-PMP)"}},
      {"UPnP's router is behind another: its mapping is withdrawn",
       granted("10.0.0.2:27315"),
       noRouter(),
       "",
       {"UPnP maps 27315", "UPnP withdraws", "NAT-PMP maps 27315"},
       {"Network: refused the router's port mapping (UPnP): its external address 10.0.0.2:27315 is "
        "private: it is behind another router",
        "Network: the router withdrew the mapping of UDP port 27315 (UPnP)",
        "Network: no router answered NAT-PMP"}},
      {"an address in the carriers' shared range",
       granted("100.64.3.4:27315"),
       granted("198.51.100.7:27315"),
       "198.51.100.7:27315",
       {"UPnP maps 27315", "UPnP withdraws", "NAT-PMP maps 27315"},
       {"Network: refused the router's port mapping (UPnP): its external address 100.64.3.4:27315 "
        "is private: it is behind another router",
        "Network: the router withdrew the mapping of UDP port 27315 (UPnP)",
        "Network: the router mapped UDP port 27315 to 198.51.100.7:27315 (NAT-PMP)"}},
      {"an address of 0",
       granted("0.0.0.0:27315"),
       refused("-51 not authorized"),
       "",
       {"UPnP maps 27315", "UPnP withdraws", "NAT-PMP maps 27315"},
       {"Network: refused the router's port mapping (UPnP): its external address is 0",
        "Network: the router withdrew the mapping of UDP port 27315 (UPnP)",
        "Network: the router refused a port mapping (NAT-PMP): -51 not authorized"}},
      {"a port of 0",
       noRouter(),
       granted("198.51.100.7:0"),
       "",
       {"UPnP maps 27315", "NAT-PMP maps 27315", "NAT-PMP withdraws"},
       {"Network: no router answered UPnP",
        "Network: refused the router's port mapping (NAT-PMP): its external port is 0",
        "Network: the router withdrew the mapping of UDP port 27315 (NAT-PMP)"}},
      {"no router at all, one of them saying why",
       [] {
         Answer answer = noRouter();
         answer.reason = "a device that is not a router did";
         return answer;
       }(),
       noRouter(),
       "",
       {"UPnP maps 27315", "NAT-PMP maps 27315"},
       {"Network: no router answered UPnP (a device that is not a router did)",
        "Network: no router answered NAT-PMP"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Mapper mapper(c.upnp, c.natpmp);
    // A recognisable address that no backend grants: it must survive a failed map() and be
    // replaced by a successful one.
    bw::NetAddress external = at("192.0.2.99:9");
    EXPECT_EQ(mapper.mapper->map(27315, external), c.external.empty() ? -1 : 0);
    EXPECT_EQ(external, c.external.empty() ? at("192.0.2.99:9") : at(c.external))
        << "untouched when nothing is granted";
    EXPECT_EQ(mapper.mapper->isMapped(), !c.external.empty());
    EXPECT_EQ(mapper.calls, c.calls);
    EXPECT_EQ(mapper.logged, c.logged);
  }
}

TEST(PortMapper, WithdrawsWhatItHoldsOnceWhenToldWhenMappingAgainAndWhenDestroyed) {
  // UPnP never answers here, so each map() asks both backends but only NAT-PMP ever holds
  // something to withdraw.
  Mapper mapper(noRouter(), granted("198.51.100.7:27315"));
  bw::NetAddress external;
  ASSERT_EQ(mapper.mapper->map(27315, external), 0);
  // Drops the calls made while mapping, so that the list below shows just what the two unmap()
  // calls did: one withdrawal, since the second finds nothing held.
  mapper.calls.clear();
  mapper.mapper->unmap();
  mapper.mapper->unmap();
  EXPECT_FALSE(mapper.mapper->isMapped());
  EXPECT_EQ(mapper.calls, std::vector<std::string>{"NAT-PMP withdraws"});

  ASSERT_EQ(mapper.mapper->map(27315, external), 0);
  // Mapping again without unmap() must first give back 27315, so "NAT-PMP withdraws" comes before
  // "UPnP maps 27316".
  ASSERT_EQ(mapper.mapper->map(27316, external), 0);
  // Has to be set before the reset below, which destroys the backend this pointer leads to.
  mapper.natpmp->release_fails = true;
  // Destroyed by hand while the sink is still set, so that the failed withdrawal can be read from
  // logged.
  mapper.mapper.reset();
  EXPECT_EQ(mapper.calls,
            (std::vector<std::string>{"NAT-PMP withdraws", "UPnP maps 27315", "NAT-PMP maps 27315",
                                      "NAT-PMP withdraws", "UPnP maps 27316", "NAT-PMP maps 27316",
                                      "NAT-PMP withdraws"}));
  EXPECT_EQ(mapper.logged.back(),
            "Network: the router did not withdraw the mapping of UDP port 27316 (NAT-PMP): 714 "
            "NoSuchEntryInArray");
}

TEST(PortMapper, APortOutsideUdpsRangeAsksNoRouter) {
  // The backends take a uint16_t, in which 65536 would become 0 and -1 would become 65535, a valid
  // port. The range therefore has to be checked on the wider value, before any backend is called.
  for (const int port : {0, -1, 65536}) {
    SCOPED_TRACE(port);
    Mapper mapper(granted("198.51.100.7:27315"), granted("198.51.100.7:27315"));
    bw::NetAddress external;
    EXPECT_EQ(mapper.mapper->map(port, external), -1);
    EXPECT_TRUE(mapper.calls.empty());
    EXPECT_TRUE(external.isEmpty());
  }
}
