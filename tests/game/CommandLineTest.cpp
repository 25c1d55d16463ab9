/*
 * Runs argument lists through a CommandLine and compares what its getters then report, without
 * starting a game. Most tests hold a table whose rows pair arguments with the expected action,
 * values and error text, and a loop gives each row a new parser. The program name goes in front of
 * the arguments, and parse comes before the getters because they report its result. Rows that end
 * in USAGE_ERROR still list values, so what a refused command line leaves behind is largely pinned
 * down too. A meeting server can reach parse as an option or as a separate text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandLine.h"

namespace {

// One row of the first table: the arguments after the program name, and what the parser must
// report for them. The paths and the flag are compared after a refusal as well, so they state what
// had been taken in by then.
struct Case {
  std::vector<const char *> arguments;
  CommandLine::Action action;
  std::string record;
  std::string replay;
  bool verify;
  std::string error;
};

/// The command line "pirates ARGUMENTS", as a trace names it.
std::string lineOf(const std::vector<const char *> &arguments) {
  // For {"--record", "a"} this gives "pirates --record a". An empty argument shows only as a
  // trailing space.
  std::string line = "pirates";
  for (const char *argument : arguments) line += std::string(" ") + argument;
  return line;
}

/// Parses "pirates" with the arguments, and a meeting server from BRIMWICK_SERVER as given.
CommandLine::Action parseArguments(CommandLine &command_line,
                                   const std::vector<const char *> &arguments,
                                   const std::string &environment_server = "") {
  // The parser expects the program name in the first place, as main receives it, so the arguments
  // under test start at index 1.
  std::vector<const char *> argv = {"pirates"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // The array ends with the last argument and has no null pointer after it, so the count passed
  // here is what bounds the reading. The array goes when this function returns, but the texts are
  // literals and outlive it.
  return command_line.parse(static_cast<int>(argv.size()), argv.data(), environment_server);
}

}  // namespace

// Covers the spellings of an option's value ("--record a.bwr" and "--record=a.bwr"), options in
// either order, and the precedence of errors: "--version --bogus" is a usage error, although
// --version alone would succeed.
TEST(CommandLine, ReadsItsOptionsAndRefusesWhatItDoesNotKnow) {
  using C = CommandLine;
  // The values left after an error depend on the kind of error. --record a with --replay b is
  // refused with both paths still set, while a repeated --replay leaves the replay path empty. A
  // lone "-" counts as a file name and not as an option. Error texts are compared byte for byte,
  // so curly and straight quotes must match exactly.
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
      {{"--record", "a", "--no-window"},
       C::USAGE_ERROR,
       "a",
       "",
       false,
       "--local-input, --no-window, --lockstep, --input-delay and --via need --host or --join"},
  };
  for (const Case &c : cases) {
    // Adds the row's command line to each failure reported in this turn of the loop; otherwise a
    // failure would show only the line of the shared check.
    SCOPED_TRACE(lineOf(c.arguments));
    CommandLine command_line;
    // EXPECT lets the test go on after a mismatch, so one run shows all the values that differ in
    // a row.
    EXPECT_EQ(parseArguments(command_line, c.arguments), c.action);
    EXPECT_EQ(command_line.getRecordPath(), c.record);
    EXPECT_EQ(command_line.getReplayPath(), c.replay);
    EXPECT_EQ(command_line.getVerify(), c.verify);
    EXPECT_EQ(command_line.getError(), c.error);
  }
}

// Covers --lockstep and --input-delay, which both need --host or --join and which exclude each
// other.
TEST(CommandLine, ReadsHowANetworkGameIsPlayed) {
  struct Play {
    std::vector<const char *> arguments;
    CommandLine::Action action;
    bool lockstep;
    // -1 stands for a delay that was not given, because 0 is a delay a player may choose.
    int input_delay;
    // An empty text means no error when the action is PLAY, but with USAGE_ERROR it means that
    // some message must exist whose wording is left open.
    std::string error;
  };
  using C = CommandLine;
  // The limits are tested on both sides: 0 and 15 are accepted, 16 is refused. The refused 16 can
  // still be read from getInputDelay, since the range is checked on a stored number, whereas "two"
  // never becomes a number and leaves -1.
  const std::vector<Play> cases = {
      {{"--host"}, C::PLAY, false, -1, ""},
      {{"--host", "--lockstep"}, C::PLAY, true, -1, ""},
      {{"--join", "a", "--input-delay", "0"}, C::PLAY, false, 0, ""},
      {{"--host", "4000", "--input-delay=15"}, C::PLAY, false, 15, ""},
      {{"--host", "--input-delay", "16"},
       C::USAGE_ERROR,
       false,
       16,
       "--input-delay takes 0 to 15 frames"},
      {{"--host", "--input-delay", "-1"}, C::USAGE_ERROR, false, -1, ""},
      {{"--host", "--input-delay", "two"}, C::USAGE_ERROR, false, -1, ""},
      {{"--host", "--input-delay"}, C::USAGE_ERROR, false, -1, ""},
      {{"--host", "--lockstep", "--input-delay", "1"},
       C::USAGE_ERROR,
       true,
       1,
       "--input-delay is for rollback play: in lockstep the host chooses the delay"},
      {{"--lockstep"},
       C::USAGE_ERROR,
       true,
       -1,
       "--local-input, --no-window, --lockstep, --input-delay and --via need --host or --join"},
      {{"--input-delay", "2"},
       C::USAGE_ERROR,
       false,
       2,
       "--local-input, --no-window, --lockstep, --input-delay and --via need --host or --join"},
  };
  for (const Play &c : cases) {
    SCOPED_TRACE(lineOf(c.arguments));
    CommandLine command_line;
    EXPECT_EQ(parseArguments(command_line, c.arguments), c.action);
    EXPECT_EQ(command_line.getLockstep(), c.lockstep);
    EXPECT_EQ(command_line.getInputDelay(), c.input_delay);
    // The row with "two" has no expected text and is a usage error, so it takes this branch. A
    // PLAY row with no text takes the other one, which demands that the error really is empty.
    if (c.error.empty() && c.action != C::PLAY) {
      // A value that is no number is refused in the option library's own words.
      EXPECT_FALSE(command_line.getError().empty());
    } else {
      EXPECT_EQ(command_line.getError(), c.error);
    }
  }
}

TEST(CommandLine, ItsUsageNamesEveryOption) {
  // The usage text is available without any parse. It is kept in a string of its own because the
  // CommandLine is a temporary that ends with this statement.
  const std::string usage = CommandLine().usage();
  // The adjacent literals join into one text, so the whole syntax summary must appear in the usage
  // unbroken, with no line wrap inside it.
  EXPECT_NE(usage.find("pirates [--record FILE | --replay FILE [--verify [--check-rollback N]] | "
                       "--host [[ADDRESS:]PORT] | --join HOST[:PORT] | --host --via SERVER | "
                       "--join CODE --via SERVER]"),
            std::string::npos);
  // This list is kept by hand: a new option is checked only once it is added here. An option that
  // takes a value is mostly listed with its placeholder, so the placeholder's wording is fixed as
  // well.
  for (const char *option : {"--record FILE", "--replay FILE", "--verify", "--check-rollback N",
                             "--host", "--join", "--local-input FILE", "--no-window", "--lockstep",
                             "--input-delay N", "--via SERVER", "--help", "--version"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
}

// Covers how the value of --host or --join splits into address and port. A bare value means a port
// after --host but a host name after --join.
TEST(CommandLine, ReadsWhereToHostOrJoin) {
  struct Endpoint {
    std::vector<const char *> arguments;
    CommandLine::Action action;
    bool host;
    // Stays empty when --host names no address, and when the whole value is refused, as for "::1".
    std::string address;
    // 27315 is the default, and it also remains when the port given is refused, as with 70000.
    int port;
    std::string error;
  };
  using C = CommandLine;
  const std::vector<Endpoint> cases = {
      {{"--host"}, C::PLAY, true, "", 27315, ""},
      {{"--host", "4000"}, C::PLAY, true, "", 4000, ""},
      {{"--host=4000"}, C::PLAY, true, "", 4000, ""},
      {{"--host", "127.0.0.1:4001"}, C::PLAY, true, "127.0.0.1", 4001, ""},
      {{"--join", "ship.example"}, C::PLAY, false, "ship.example", 27315, ""},
      {{"--join", "10.0.0.2:4002", "--no-window"}, C::PLAY, false, "10.0.0.2", 4002, ""},
      {{"--host", "70000"}, C::USAGE_ERROR, true, "", 27315, "'70000' is not a port (1 to 65535)"},
      {{"--host", "x:"}, C::USAGE_ERROR, true, "x", 27315, "'' is not a port (1 to 65535)"},
      {{"--join", ":4000"}, C::USAGE_ERROR, false, "", 27315, "no host name in ':4000'"},
      {{"--host", "127.0.0.1:4001", "extra"},
       C::USAGE_ERROR,
       true,
       "127.0.0.1",
       4001,
       "unexpected argument 'extra'"},
      {{"stray", "--host", "4000"}, C::USAGE_ERROR, true, "", 4000, "unexpected argument 'stray'"},
      {{"--host", "-1"}, C::USAGE_ERROR, true, "", 27315, "'-1' is not a port (1 to 65535)"},
      {{"--join", "::1"},
       C::USAGE_ERROR,
       false,
       "",
       27315,
       "'::1': only IPv4 addresses are supported"},
      {{"--join", "fe80::1:4000"},
       C::USAGE_ERROR,
       false,
       "",
       27315,
       "'fe80::1:4000': only IPv4 addresses are supported"},
      {{"--host", "[::1]:4000"},
       C::USAGE_ERROR,
       true,
       "",
       27315,
       "'[::1]:4000': only IPv4 addresses are supported"},
      {{"--join", "[127.0.0.1]"},
       C::USAGE_ERROR,
       false,
       "",
       27315,
       "'[127.0.0.1]': only IPv4 addresses are supported"},
      {{"--host", "--join", "a"},
       C::USAGE_ERROR,
       true,
       "a",
       27315,
       "--host and --join cannot be used together"},
      {{"--host", "--replay", "a"},
       C::USAGE_ERROR,
       true,
       "",
       27315,
       "a network game cannot be recorded or replayed by option (it is recorded in the state "
       "folder)"},
  };
  for (const Endpoint &c : cases) {
    std::vector<const char *> argv = {"pirates"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    // Shows the first two arguments at most. front() needs a row with at least one argument, which
    // holds for this table; a row with none would need a check first.
    SCOPED_TRACE(std::string(c.arguments.front()) + " " +
                 (c.arguments.size() > 1 ? c.arguments[1] : ""));
    CommandLine command_line;
    // Passes no server text, so parse falls back on its default for it and these rows depend on
    // the options alone.
    EXPECT_EQ(command_line.parse(static_cast<int>(argv.size()), argv.data()), c.action);
    EXPECT_EQ(command_line.getHost(), c.host);
    EXPECT_EQ(command_line.getAddress(), c.address);
    EXPECT_EQ(command_line.getPort(), c.port);
    EXPECT_EQ(command_line.getError(), c.error);
  }
}

// Both limits are tested from inside and outside: 1 and 15 pass, 0 and 16 are refused. A valid
// depth of 3 is still refused when --verify or the replay is absent.
TEST(CommandLine, TakesARollbackCheckOf1To15FramesOnlyWithAVerifiedReplay) {
  const struct {
    std::vector<const char *> arguments;
    CommandLine::Action action;
    int depth;  ///< read when the action is PLAY
    std::string error;
  } cases[] = {
      {{"--replay", "a", "--verify"}, CommandLine::PLAY, 0, ""},
      {{"--replay", "a", "--verify", "--check-rollback", "1"}, CommandLine::PLAY, 1, ""},
      {{"--replay", "a", "--verify", "--check-rollback=15"}, CommandLine::PLAY, 15, ""},
      {{"--replay", "a", "--verify", "--check-rollback", "0"},
       CommandLine::USAGE_ERROR,
       0,
       "--check-rollback takes 1 to 15 frames"},
      {{"--replay", "a", "--verify", "--check-rollback", "16"},
       CommandLine::USAGE_ERROR,
       0,
       "--check-rollback takes 1 to 15 frames"},
      {{"--replay", "a", "--verify", "--check-rollback", "x"},
       CommandLine::USAGE_ERROR,
       0,
       "Argument ‘x’ failed to parse"},
      {{"--replay", "a", "--check-rollback", "3"},
       CommandLine::USAGE_ERROR,
       0,
       "--check-rollback needs --replay FILE --verify"},
      {{"--check-rollback", "3"},
       CommandLine::USAGE_ERROR,
       0,
       "--check-rollback needs --replay FILE --verify"},
  };
  for (const auto &c : cases) {
    std::vector<const char *> argv = {"pirates"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    // The count tells apart rows that end alike: two rows end in "3", one with 4 arguments and one
    // with 2.
    SCOPED_TRACE(std::to_string(c.arguments.size()) + " arguments, last " +
                 (c.arguments.empty() ? "" : c.arguments.back()));
    CommandLine command_line;
    EXPECT_EQ(command_line.parse(static_cast<int>(argv.size()), argv.data()), c.action);
    EXPECT_EQ(command_line.getError(), c.error);
    // The depth 0 in the refused rows is only a filler, so it is not compared. In the first row,
    // which plays without the option, 0 is a real expectation.
    if (c.action == CommandLine::PLAY) {
      EXPECT_EQ(command_line.getRollbackDepth(), c.depth);
    }
  }
}

// Covers when a game goes through a meeting server, and how the server text
// SERVER[:BROKER_PORT[:RELAY_PORT]] is split.
TEST(CommandLine, ReadsARoomOnAMeetingServerFromTheOptionOrTheEnvironment) {
  struct Room {
    std::vector<const char *> arguments;
    std::string environment;  ///< BRIMWICK_SERVER
    CommandLine::Action action;
    // Also true after a refused server text or room code, because it records that a server was
    // asked for and not that it was usable.
    bool via_server;
    std::string server;
    // Both ports hold their defaults, 1883 and 3478, even in rows that use no server.
    int broker_port;
    int relay_port;
    // The normalised form: "kx74pqm9t" is read as KX7-4PQ-M9T. It is empty when hosting and when
    // the code is refused.
    std::string code;
    std::string address;  ///< where a game without a room hosts or joins
    std::string error;
  };
  using C = CommandLine;
  const std::vector<Room> cases = {
      {{"--host", "--via", "meet.example"},
       "",
       C::PLAY,
       true,
       "meet.example",
       1883,
       3478,
       "",
       "",
       ""},
      {{"--join", "KX7-4PQ-M9T", "--via", "10.0.0.9:2000:4000"},
       "",
       C::PLAY,
       true,
       "10.0.0.9",
       2000,
       4000,
       "KX7-4PQ-M9T",
       "",
       ""},
      {{"--join", "kx74pqm9t", "--via=m:1884"},
       "",
       C::PLAY,
       true,
       "m",
       1884,
       3478,
       "KX7-4PQ-M9T",
       "",
       ""},
      // The environment's server makes rooms of a plain --host and of a code, but leaves an
      // address as it was, and an option outweighs it.
      {{"--host"}, "env.example", C::PLAY, true, "env.example", 1883, 3478, "", "", ""},
      {{"--join", "KX7-4PQ-M9T"},
       "env.example:1",
       C::PLAY,
       true,
       "env.example",
       1,
       3478,
       "KX7-4PQ-M9T",
       "",
       ""},
      {{"--join", "ship.example"},
       "env.example",
       C::PLAY,
       false,
       "",
       1883,
       3478,
       "",
       "ship.example",
       ""},
      {{"--host", "4000"}, "env.example", C::PLAY, false, "", 1883, 3478, "", "", ""},
      {{"--host", "--via", "a"}, "b", C::PLAY, true, "a", 1883, 3478, "", "", ""},
      {{"--join", "ship.example", "--via", "m"},
       "",
       C::USAGE_ERROR,
       true,
       "m",
       1883,
       3478,
       "",
       "",
       "'ship.example' is not a room code: a room code cannot hold 'i' (codes have no 0, O, 1, I, "
       "L or U)"},
      {{"--host", "--via", "m:0"},
       "",
       C::USAGE_ERROR,
       true,
       "m",
       1883,
       3478,
       "",
       "",
       "'0' is not a port (1 to 65535)"},
      {{"--host", "--via", ":1883"},
       "",
       C::USAGE_ERROR,
       true,
       "",
       1883,
       3478,
       "",
       "",
       "no server name in ':1883'"},
      {{"--host", "--via", "a:1:2:3"},
       "",
       C::USAGE_ERROR,
       true,
       "",
       1883,
       3478,
       "",
       "",
       "'a:1:2:3' is not SERVER[:BROKER_PORT[:RELAY_PORT]] (only IPv4 is supported)"},
      {{"--host"},
       "m:x",
       C::USAGE_ERROR,
       true,
       "m",
       1883,
       3478,
       "",
       "",
       "BRIMWICK_SERVER: 'x' is not a port (1 to 65535)"},
      {{"--via", "m"},
       "",
       C::USAGE_ERROR,
       true,
       "m",
       1883,
       3478,
       "",
       "",
       "--local-input, --no-window, --lockstep, --input-delay and --via need --host or --join"},
  };
  for (const Room &c : cases) {
    // The environment belongs in the trace because two rows have the same arguments, a plain
    // --host, and differ only in it.
    SCOPED_TRACE(lineOf(c.arguments) + " with BRIMWICK_SERVER=" + c.environment);
    CommandLine command_line;
    EXPECT_EQ(parseArguments(command_line, c.arguments, c.environment), c.action);
    EXPECT_EQ(command_line.getViaServer(), c.via_server);
    EXPECT_EQ(command_line.getServer(), c.server);
    EXPECT_EQ(command_line.getBrokerPort(), c.broker_port);
    EXPECT_EQ(command_line.getRelayPort(), c.relay_port);
    EXPECT_EQ(command_line.getRoomCode().toString(), c.code);
    if (c.action == C::PLAY) {
      EXPECT_EQ(command_line.getAddress(), c.address);
    }
    EXPECT_EQ(command_line.getError(), c.error);
  }
}

// The last argument of parse names where the server text came from, and it heads the error where
// BRIMWICK_SERVER otherwise stands.
TEST(CommandLine, AMeetingServerFromTheSettingsIsNamedInItsError) {
  CommandLine command_line;
  const char *argv[] = {"pirates", "--host"};
  EXPECT_EQ(command_line.parse(2, argv, "m:x", "/home/p/.config/brimwick/settings.toml"),
            CommandLine::USAGE_ERROR);
  EXPECT_EQ(command_line.getError(),
            "/home/p/.config/brimwick/settings.toml: 'x' is not a port (1 to 65535)");
  // A second parser, so that nothing from the refused parse can affect the accepted one. The same
  // arguments now succeed because only the server text has changed.
  CommandLine good;
  EXPECT_EQ(good.parse(2, argv, "m:1884", "settings.toml"), CommandLine::PLAY);
  EXPECT_TRUE(good.getViaServer());
  EXPECT_EQ(good.getServer(), "m");
  EXPECT_EQ(good.getBrokerPort(), 1884);
}
