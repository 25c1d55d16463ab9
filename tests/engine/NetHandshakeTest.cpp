#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "EnetLink.h"
#include "NetHandshake.h"

namespace {

struct Outcome {
  bw::NetHandshake::Result result;
  std::string message;
  int input_delay;
};

/// Runs a host and a joiner of the given games against each other; what each concluded.
std::pair<Outcome, Outcome> shakeHands(const bw::ReplayHeader &host_game,
                                       const bw::ReplayHeader &join_game) {
  bw::EnetLink host_link;
  bw::EnetLink join_link;
  EXPECT_EQ(host_link.host("127.0.0.1", 0), 0);
  EXPECT_EQ(join_link.join("127.0.0.1", host_link.getPort()), 0);
  bw::NetHandshake host(host_link, true, host_game, 33);
  bw::NetHandshake joiner(join_link, false, join_game, 33);
  const auto patient = [](double seconds) { return seconds < 5; };
  Outcome joined{};
  std::thread join_thread([&] {
    joined = {joiner.run(patient), joiner.getMessage(), joiner.getInputDelay()};
  });
  const Outcome hosted = {host.run(patient), host.getMessage(), host.getInputDelay()};
  join_thread.join();
  return {hosted, joined};
}

}  // namespace

TEST(NetHandshake, TheSameGameAgreesOnTheHostsInputDelay) {
  const auto [hosted, joined] = shakeHands({"1.0.0", 7}, {"1.0.0", 7});
  EXPECT_EQ(hosted.result, bw::NetHandshake::AGREED) << hosted.message;
  EXPECT_EQ(joined.result, bw::NetHandshake::AGREED) << joined.message;
  EXPECT_EQ(hosted.input_delay, 3) << "a round trip on one machine takes the least delay";
  EXPECT_EQ(joined.input_delay, hosted.input_delay);
}

TEST(NetHandshake, BothSidesRefuseAnotherGameAndNameWhatDiffers) {
  struct Case {
    bw::ReplayHeader joiner;
    std::string host_says;
    std::string joiner_says;
  };
  const std::vector<Case> cases = {
      {{"1.1.0", 7},
       "the other pirate plays another game: it is version 1.1.0, this is 1.0.0",
       "the other pirate plays another game: it is version 1.0.0, this is 1.1.0"},
      {{"1.0.0", 8},
       "the other pirate plays another game: its sprites and sounds differ (data hash "
       "0000000000000008, here 0000000000000007)",
       "the other pirate plays another game: its sprites and sounds differ (data hash "
       "0000000000000007, here 0000000000000008)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.joiner.game_version);
    const auto [hosted, joined] = shakeHands({"1.0.0", 7}, c.joiner);
    EXPECT_EQ(hosted.result, bw::NetHandshake::REFUSED);
    EXPECT_EQ(hosted.message, c.host_says);
    EXPECT_EQ(joined.result, bw::NetHandshake::REFUSED);
    EXPECT_EQ(joined.message, c.joiner_says);
  }
}

TEST(NetHandshake, AJoinerGivesUpOnAHostThatDoesNotAnswer) {
  // A port that nobody answers on: one just given up by a host.
  int silent_port = 0;
  {
    bw::EnetLink gone;
    ASSERT_EQ(gone.host("127.0.0.1", 0), 0);
    silent_port = gone.getPort();
  }
  bw::EnetLink link;
  ASSERT_EQ(link.join("127.0.0.1", silent_port), 0);
  bw::NetHandshake joiner(link, false, {"1.0.0", 7}, 33);
  EXPECT_EQ(joiner.run([](double) { return true; }), bw::NetHandshake::LOST);
  EXPECT_EQ(joiner.getMessage(), "no answer from the host within 10 s");
}
