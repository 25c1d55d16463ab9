#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandLine.h"

namespace {

struct Case {
  std::vector<const char *> arguments;
  CommandLine::Action action;
  std::string record;
  std::string replay;
  bool verify;
  std::string error;
};

}  // namespace

TEST(CommandLine, ReadsItsOptionsAndRefusesWhatItDoesNotKnow) {
  using C = CommandLine;
  const std::vector<Case> cases = {
      {{}, C::PLAY, "", "", false, ""},
      {{"--record", "a.bwr"}, C::PLAY, "a.bwr", "", false, ""},
      {{"--record=a.bwr"}, C::PLAY, "a.bwr", "", false, ""},
      {{"--replay", "a.bwr"}, C::PLAY, "", "a.bwr", false, ""},
      {{"--replay", "a.bwr", "--verify"}, C::PLAY, "", "a.bwr", true, ""},
      {{"--verify", "--replay", "-"}, C::PLAY, "", "-", true, ""},
      {{"--help"}, C::HELP, "", "", false, ""},
      {{"--version", "--bogus"}, C::USAGE_ERROR, "", "", false, "Option ‘bogus’ does not exist"},
      {{"--version"}, C::VERSION, "", "", false, ""},
      {{"--record"}, C::USAGE_ERROR, "", "", false, "Option ‘record’ is missing an argument"},
      {{"--record", ""}, C::USAGE_ERROR, "", "", false, "a file name must not be empty"},
      {{"--verify"}, C::USAGE_ERROR, "", "", true, "--verify needs --replay FILE"},
      {{"--record", "a", "--replay", "b"},
       C::USAGE_ERROR,
       "a",
       "b",
       false,
       "--record and --replay cannot be used together"},
      {{"--replay", "a", "--replay", "b"},
       C::USAGE_ERROR,
       "",
       "",
       false,
       "--replay is given more than once"},
      {{"game.bwr"}, C::USAGE_ERROR, "", "", false, "unexpected argument 'game.bwr'"},
  };
  for (const Case &c : cases) {
    std::vector<const char *> argv = {"pirates"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    std::string line;
    for (const char *argument : c.arguments) line += std::string(" ") + argument;
    SCOPED_TRACE("pirates" + line);
    CommandLine command_line;
    EXPECT_EQ(command_line.parse(static_cast<int>(argv.size()), argv.data()), c.action);
    EXPECT_EQ(command_line.getRecordPath(), c.record);
    EXPECT_EQ(command_line.getReplayPath(), c.replay);
    EXPECT_EQ(command_line.getVerify(), c.verify);
    EXPECT_EQ(command_line.getError(), c.error);
  }
}

TEST(CommandLine, ItsUsageNamesEveryOption) {
  const std::string usage = CommandLine().usage();
  EXPECT_NE(usage.find("pirates [--record FILE | --replay FILE [--verify]]"), std::string::npos);
  for (const char *option : {"--record FILE", "--replay FILE", "--verify", "--help", "--version"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
}
