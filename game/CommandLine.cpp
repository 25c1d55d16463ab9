/*
 * Turns the program's arguments into fields that the getters hand out, or into an error text with
 * USAGE_ERROR. parse first joins a separate host endpoint to its option and lets cxxopts split the
 * arguments, then checks repeats, help and version, single values and endpoints, and last the
 * combinations. checkCombinations tells from an empty path, a depth of 0 or a delay of -1 that an
 * option was not given, so parse refuses those same values when they are typed. The first problem
 * found ends the parse.
 */
#include "CommandLine.h"

#include <algorithm>
#include <cstddef>
#include <cxxopts.hpp>
#include <vector>

#include "NetMessage.h"
#include "RollbackCheck.h"

namespace {

// parse and usage both build from this one definition, so the help text lists the options that are
// accepted. Because host has an implicit value, cxxopts takes its value only from the form with an
// equals sign; withHostJoined makes that form.
cxxopts::Options programOptions() {
  cxxopts::Options options("pirates", "Pirates of Brimwick: two pirates, one keyboard.");
  options.custom_help(
      "[--record FILE | --replay FILE [--verify [--check-rollback N]] | --host [[ADDRESS:]PORT] | "
      "--join "
      "HOST[:PORT]]");
  options.add_options()  //
      ("record", "Record the game into FILE as it is played", cxxopts::value<std::string>(),
       "FILE")  //
      ("replay", "Play the game recorded in FILE in the window (Escape stops it)",
       cxxopts::value<std::string>(), "FILE")                                             //
      ("verify", "With --replay: check the replay without a window, as fast as it goes")  //
      ("check-rollback",
       "With --verify: at every frame, go back N frames (1 to 15) and play them again, checking "
       "that the world comes back the same",
       cxxopts::value<int>(), "N")  //
      ("host", "Host a game for a second player on another machine (port 27315 unless given)",
       cxxopts::value<std::string>()->implicit_value(""), "[ADDRESS:]PORT")              //
      ("join", "Join the game of a host", cxxopts::value<std::string>(), "HOST[:PORT]")  //
      ("local-input", "With --host or --join: this side's keys from a replay file",
       cxxopts::value<std::string>(), "FILE")                                 //
      ("no-window", "With --host or --join: play without a window or sound")  //
      ("lockstep",
       "With --host or --join: wait for the other side's keys instead of predicting them (keys "
       "take effect later; for slow machines)")  //
      ("input-delay",
       "With --host or --join: play this side's keys N frames after they are pressed (0 to 15; "
       "chosen by the round trip unless given)",
       cxxopts::value<int>(), "N")          //
      ("help", "Print this help and exit")  //
      ("version", "Print the version and exit");
  return options;
}

/// The arguments with "--host X" joined into "--host=X" when X is no option: the port or address
/// given apart belongs to --host, even when it starts with a dash, and nothing after it does.
std::vector<std::string> withHostJoined(int argc, const char *const argv[]) {
  std::vector<std::string> arguments(argv, argv + argc);
  for (size_t i = 1; i + 1 < arguments.size(); i++) {
    // For example, --host 5000 --no-window becomes --host=5000 --no-window, while --host
    // --no-window is left alone and host gets its implicit empty value, which keeps the default
    // port. A trailing --host has nothing to join, and the loop's bound stops before it.
    if (arguments[i] == "--host" && arguments[i + 1].rfind("--", 0) != 0) {
      arguments[i] += "=" + arguments[i + 1];
      arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
  }
  return arguments;
}

/// Whether an endpoint is written as IPv6 is: in brackets, or with two colons or more.
bool looksLikeIpv6(const std::string &text) {
  // A single colon only parts host from port, so box:5000 passes; a second colon cannot come from
  // that form.
  return text.find_first_of("[]") != std::string::npos ||
         std::count(text.begin(), text.end(), ':') >= 2;
}

}  // namespace

// A delay of 0 is a choice the player can make, so -1 has to stand for none given.
CommandLine::CommandLine()
    : verify(false),
      rollback_depth(0),
      host(false),
      join(false),
      port(bw::net::DEFAULT_PORT),
      no_window(false),
      lockstep(false),
      input_delay(-1) {}

CommandLine::Action CommandLine::parse(int argc, const char *const argv[]) {
  cxxopts::Options options = programOptions();
  const std::vector<std::string> arguments = withHostJoined(argc, argv);
  std::vector<const char *> joined;
  // These pointers look into the strings of arguments, which must stay alive and unchanged while
  // cxxopts parses.
  for (const std::string &argument : arguments) joined.push_back(argument.c_str());
  try {
    const cxxopts::ParseResult result =
        options.parse(static_cast<int>(joined.size()), joined.data());
    const std::vector<std::string> &unmatched = result.unmatched();
    // A new option must be added to this list too, or repeating it would go unnoticed. Repeats
    // come before help, so giving --help twice is an error.
    for (const char *name :
         {"record", "replay", "verify", "check-rollback", "help", "version", "host", "join",
          "local-input", "no-window", "lockstep", "input-delay"}) {
      if (result.count(name) > 1) {
        error = std::string("--") + name + " is given more than once";
        return USAGE_ERROR;
      }
    }
    // Help wins over version, and both come back before stray arguments, ranges and combinations
    // are looked at.
    if (result.count("help")) return HELP;
    if (result.count("version")) return VERSION;
    if (result.count("record")) record_path = result["record"].as<std::string>();
    if (result.count("replay")) replay_path = result["replay"].as<std::string>();
    if (result.count("local-input")) local_input_path = result["local-input"].as<std::string>();
    verify = result.count("verify") > 0;
    if (result.count("check-rollback")) {
      rollback_depth = result["check-rollback"].as<int>();
      if (rollback_depth < 1 || rollback_depth > bw::RollbackCheck::MAX_DEPTH) {
        error = "--check-rollback takes 1 to " + std::to_string(bw::RollbackCheck::MAX_DEPTH) +
                " frames";
        return USAGE_ERROR;
      }
    }
    no_window = result.count("no-window") > 0;
    lockstep = result.count("lockstep") > 0;
    if (result.count("input-delay")) {
      input_delay = result["input-delay"].as<int>();
      if (input_delay < 0 || input_delay > bw::net::MAX_INPUT_DELAY) {
        error = "--input-delay takes 0 to " + std::to_string(bw::net::MAX_INPUT_DELAY) + " frames";
        return USAGE_ERROR;
      }
    }
    host = result.count("host") > 0;
    join = result.count("join") > 0;
    // To checkCombinations an empty path means that the option is absent, so an empty name for
    // --record would otherwise start an unrecorded game without a word.
    if ((result.count("record") && record_path.empty()) ||
        (result.count("replay") && replay_path.empty()) ||
        (result.count("local-input") && local_input_path.empty())) {
      error = "a file name must not be empty";
      return USAGE_ERROR;
    }
    if (host) {
      const std::string endpoint = result["host"].as<std::string>();
      if (!endpoint.empty() && !readEndpoint(endpoint, true)) return USAGE_ERROR;
    }
    if (join && !readEndpoint(result["join"].as<std::string>(), false)) return USAGE_ERROR;
    // With --host 5000 6000 the first number was joined to the option, and the second ends up
    // here.
    if (!unmatched.empty()) {
      error = "unexpected argument '" + unmatched.front() + "'";
      return USAGE_ERROR;
    }
  } catch (const cxxopts::exceptions::exception &exception) {
    // An unknown option, a missing value or a frame count that is no integer makes cxxopts throw,
    // and its message becomes the error.
    error = exception.what();
    return USAGE_ERROR;
  }
  return checkCombinations() ? PLAY : USAGE_ERROR;
}

// With port_first, text without a colon is a port; otherwise it is a host name and the port keeps
// its value. So 5000 sets only the port for --host, box sets only the address for --join, and
// box:5000 sets both for either.
bool CommandLine::readEndpoint(const std::string &text, bool port_first) {
  if (looksLikeIpv6(text)) {
    error = "'" + text + "': only IPv4 addresses are supported";
    return false;
  }
  const size_t colon = text.rfind(':');
  std::string port_text;
  if (colon != std::string::npos) {
    address = text.substr(0, colon);
    port_text = text.substr(colon + 1);
  } else if (port_first) {
    port_text = text;
  } else {
    address = text;
  }
  // The form :5000 is refused even for --host: to listen without naming an address, the port is
  // given alone.
  if ((colon != std::string::npos || !port_first) && address.empty()) {
    error = "no host name in '" + text + "'";
    return false;
  }
  if (colon != std::string::npos || port_first) {
    // Five digits at most keep std::stoi from overflowing: 99999 converts and fails the range,
    // while 123456 is not converted and counts as 0, which fails too.
    const bool digits = !port_text.empty() && port_text.size() <= 5 &&
                        port_text.find_first_not_of("0123456789") == std::string::npos;
    const int value = digits ? std::stoi(port_text) : 0;
    if (value < 1 || value > 65535) {
      error = "'" + port_text + "' is not a port (1 to 65535)";
      return false;
    }
    port = value;
  }
  return true;
}

bool CommandLine::checkCombinations() {
  const bool network = host || join;
  // The branches are tried in order and the first that fits names the error. --check-rollback has
  // no network branch of its own: with --verify the network branch refuses it, and without
  // --verify the last one does.
  if (host && join) {
    error = "--host and --join cannot be used together";
  } else if (network && (!record_path.empty() || !replay_path.empty() || verify)) {
    error =
        "a network game cannot be recorded or replayed by option (it is recorded in the "
        "state folder)";
  } else if (!network && (!local_input_path.empty() || no_window || lockstep || input_delay >= 0)) {
    error = "--local-input, --no-window, --lockstep and --input-delay need --host or --join";
  } else if (lockstep && input_delay >= 0) {
    error = "--input-delay is for rollback play: in lockstep the host chooses the delay";
  } else if (!record_path.empty() && !replay_path.empty()) {
    error = "--record and --replay cannot be used together";
  } else if (verify && replay_path.empty()) {
    error = "--verify needs --replay FILE";
  } else if (rollback_depth > 0 && !verify) {
    error = "--check-rollback needs --replay FILE --verify";
  } else {
    return true;
  }
  return false;
}

const std::string &CommandLine::getRecordPath() const { return record_path; }

const std::string &CommandLine::getReplayPath() const { return replay_path; }

bool CommandLine::getVerify() const { return verify; }

int CommandLine::getRollbackDepth() const { return rollback_depth; }

bool CommandLine::getHost() const { return host; }

bool CommandLine::getJoin() const { return join; }

const std::string &CommandLine::getAddress() const { return address; }

int CommandLine::getPort() const { return port; }

const std::string &CommandLine::getLocalInputPath() const { return local_input_path; }

bool CommandLine::getNoWindow() const { return no_window; }

bool CommandLine::getLockstep() const { return lockstep; }

int CommandLine::getInputDelay() const { return input_delay; }

const std::string &CommandLine::getError() const { return error; }

std::string CommandLine::usage() const { return programOptions().help(); }
