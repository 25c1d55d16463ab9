#include "CommandLine.h"

#include <algorithm>
#include <cstddef>
#include <cxxopts.hpp>
#include <vector>

#include "NetMessage.h"
#include "RollbackCheck.h"

namespace {

cxxopts::Options programOptions() {
  cxxopts::Options options("pirates", "Pirates of Brimwick: two pirates, one keyboard.");
  options.custom_help(
      "[--record FILE | --replay FILE [--verify [--check-rollback N]] | --host [[ADDRESS:]PORT] | "
      "--join HOST[:PORT] | --host --via SERVER | --join CODE --via SERVER]");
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
       cxxopts::value<std::string>()->implicit_value(""), "[ADDRESS:]PORT")  //
      ("join", "Join the game of a host, or with --via the room of a code",
       cxxopts::value<std::string>(), "HOST[:PORT]|CODE")  //
      ("via",
       "With --host or --join: meet in a room on this meeting server (broker port 1883 and relay "
       "port 3478 unless given; BRIMWICK_SERVER gives it too)",
       cxxopts::value<std::string>(), "SERVER[:BROKER_PORT[:RELAY_PORT]]")  //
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

/// Reads a port number of 1 to 65535 from text; 0 when it is none.
int portOf(const std::string &text) {
  const bool digits = !text.empty() && text.size() <= 5 &&
                      text.find_first_not_of("0123456789") == std::string::npos;
  const int value = digits ? std::stoi(text) : 0;
  return value >= 1 && value <= 65535 ? value : 0;
}

/// Whether an endpoint is written as IPv6 is: in brackets, or with two colons or more.
bool looksLikeIpv6(const std::string &text) {
  // A single colon only parts host from port, so box:5000 passes; a second colon cannot come from
  // that form.
  return text.find_first_of("[]") != std::string::npos ||
         std::count(text.begin(), text.end(), ':') >= 2;
}

}  // namespace

CommandLine::CommandLine()
    : verify(false),
      rollback_depth(0),
      host(false),
      join(false),
      port(bw::net::DEFAULT_PORT),
      no_window(false),
      lockstep(false),
      input_delay(-1),
      via_server(false),
      broker_port(DEFAULT_BROKER_PORT),
      relay_port(DEFAULT_RELAY_PORT) {}

CommandLine::Action CommandLine::parse(int argc, const char *const argv[],
                                       const std::string &default_server,
                                       const std::string &server_source) {
  cxxopts::Options options = programOptions();
  const std::vector<std::string> arguments = withHostJoined(argc, argv);
  std::vector<const char *> joined;
  for (const std::string &argument : arguments) joined.push_back(argument.c_str());
  try {
    const cxxopts::ParseResult result =
        options.parse(static_cast<int>(joined.size()), joined.data());
    const std::vector<std::string> &unmatched = result.unmatched();
    for (const char *name :
         {"record", "replay", "verify", "check-rollback", "help", "version", "host", "join",
          "local-input", "no-window", "lockstep", "input-delay", "via"}) {
      if (result.count(name) > 1) {
        error = std::string("--") + name + " is given more than once";
        return USAGE_ERROR;
      }
    }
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
    if ((result.count("record") && record_path.empty()) ||
        (result.count("replay") && replay_path.empty()) ||
        (result.count("local-input") && local_input_path.empty())) {
      error = "a file name must not be empty";
      return USAGE_ERROR;
    }
    const std::string host_endpoint = host ? result["host"].as<std::string>() : "";
    const std::string join_target = join ? result["join"].as<std::string>() : "";
    // A server from the environment or the settings makes a room of a plain --host and of a
    // --join that names a room code; --via always does.
    bw::RoomCode code;
    std::string why_not_a_code;
    const bool join_names_a_code = join && bw::RoomCode::parse(join_target, code, why_not_a_code);
    if (result.count("via")) {
      via_server = true;
      if (!readServer(result["via"].as<std::string>())) return USAGE_ERROR;
    } else if (!default_server.empty() && ((host && host_endpoint.empty()) || join_names_a_code)) {
      via_server = true;
      if (!readServer(default_server)) {
        error = server_source + ": " + error;
        return USAGE_ERROR;
      }
    }
    if (host && !host_endpoint.empty() && !readEndpoint(host_endpoint, true)) return USAGE_ERROR;
    if (join && via_server) {
      if (!join_names_a_code) {
        error = "'" + join_target + "' is not a room code: " + why_not_a_code;
        return USAGE_ERROR;
      }
      room_code = code;
    } else if (join && !readEndpoint(join_target, false)) {
      return USAGE_ERROR;
    }
    if (!unmatched.empty()) {
      error = "unexpected argument '" + unmatched.front() + "'";
      return USAGE_ERROR;
    }
  } catch (const cxxopts::exceptions::exception &exception) {
    error = exception.what();
    return USAGE_ERROR;
  }
  return checkCombinations() ? PLAY : USAGE_ERROR;
}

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
  if ((colon != std::string::npos || !port_first) && address.empty()) {
    error = "no host name in '" + text + "'";
    return false;
  }
  if (colon != std::string::npos || port_first) {
    const int value = portOf(port_text);
    if (value == 0) {
      error = "'" + port_text + "' is not a port (1 to 65535)";
      return false;
    }
    port = value;
  }
  return true;
}

bool CommandLine::readServer(const std::string &text) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == ':') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  if (parts.size() > 3 || text.find_first_of("[]") != std::string::npos) {
    error = "'" + text + "' is not SERVER[:BROKER_PORT[:RELAY_PORT]] (only IPv4 is supported)";
    return false;
  }
  if (parts[0].empty()) {
    error = "no server name in '" + text + "'";
    return false;
  }
  server = parts[0];
  for (size_t i = 1; i < parts.size(); i++) {
    const int value = portOf(parts[i]);
    if (value == 0) {
      error = "'" + parts[i] + "' is not a port (1 to 65535)";
      return false;
    }
    (i == 1 ? broker_port : relay_port) = value;
  }
  return true;
}

bool CommandLine::checkCombinations() {
  const bool network = host || join;
  if (host && join) {
    error = "--host and --join cannot be used together";
  } else if (network && (!record_path.empty() || !replay_path.empty() || verify)) {
    error =
        "a network game cannot be recorded or replayed by option (it is recorded in the "
        "state folder)";
  } else if (!network && (!local_input_path.empty() || no_window || lockstep || input_delay >= 0 ||
                          via_server)) {
    error = "--local-input, --no-window, --lockstep, --input-delay and --via need --host or --join";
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

bool CommandLine::getViaServer() const { return via_server; }

const std::string &CommandLine::getServer() const { return server; }

int CommandLine::getBrokerPort() const { return broker_port; }

int CommandLine::getRelayPort() const { return relay_port; }

const bw::RoomCode &CommandLine::getRoomCode() const { return room_code; }

const std::string &CommandLine::getLocalInputPath() const { return local_input_path; }

bool CommandLine::getNoWindow() const { return no_window; }

bool CommandLine::getLockstep() const { return lockstep; }

int CommandLine::getInputDelay() const { return input_delay; }

const std::string &CommandLine::getError() const { return error; }

std::string CommandLine::usage() const { return programOptions().help(); }
