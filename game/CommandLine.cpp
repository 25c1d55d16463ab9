#include "CommandLine.h"

#include <cxxopts.hpp>

namespace {

cxxopts::Options programOptions() {
  cxxopts::Options options("pirates", "Pirates of Brimwick: two pirates, one keyboard.");
  options.custom_help("[--record FILE | --replay FILE [--verify]]");
  options.add_options()("record", "Record the game into FILE as it is played",
                        cxxopts::value<std::string>(), "FILE")(
      "replay", "Play the game recorded in FILE in the window (Escape stops it)",
      cxxopts::value<std::string>(),
      "FILE")("verify", "With --replay: check the replay without a window, as fast as it goes")(
      "help", "Print this help and exit")("version", "Print the version and exit");
  return options;
}

}  // namespace

CommandLine::CommandLine() : verify(false) {}

CommandLine::Action CommandLine::parse(int argc, const char *const argv[]) {
  cxxopts::Options options = programOptions();
  try {
    const cxxopts::ParseResult result = options.parse(argc, argv);
    if (!result.unmatched().empty()) {
      error = "unexpected argument '" + result.unmatched().front() + "'";
      return USAGE_ERROR;
    }
    for (const char *name : {"record", "replay", "verify", "help", "version"}) {
      if (result.count(name) > 1) {
        error = std::string("--") + name + " is given more than once";
        return USAGE_ERROR;
      }
    }
    if (result.count("help")) return HELP;
    if (result.count("version")) return VERSION;
    if (result.count("record")) record_path = result["record"].as<std::string>();
    if (result.count("replay")) replay_path = result["replay"].as<std::string>();
    verify = result.count("verify") > 0;
    if ((result.count("record") && record_path.empty()) ||
        (result.count("replay") && replay_path.empty())) {
      error = "a file name must not be empty";
      return USAGE_ERROR;
    }
  } catch (const cxxopts::exceptions::exception &exception) {
    error = exception.what();
    return USAGE_ERROR;
  }
  if (!record_path.empty() && !replay_path.empty()) {
    error = "--record and --replay cannot be used together";
    return USAGE_ERROR;
  }
  if (verify && replay_path.empty()) {
    error = "--verify needs --replay FILE";
    return USAGE_ERROR;
  }
  return PLAY;
}

const std::string &CommandLine::getRecordPath() const { return record_path; }

const std::string &CommandLine::getReplayPath() const { return replay_path; }

bool CommandLine::getVerify() const { return verify; }

const std::string &CommandLine::getError() const { return error; }

std::string CommandLine::usage() const { return programOptions().help(); }
