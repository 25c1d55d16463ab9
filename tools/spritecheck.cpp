// spritecheck FILE...: loads sprite files through the engine's own loader and shows
// the loader's log messages and every frame in its colour, for people who draw sprites.
// Exit status: 0 when every file loads, 1 when any fails, 2 on a usage or set-up error.

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "Frame.h"
#include "GraphicsManager.h"
#include "LogManager.h"
#include "ResourceManager.h"
#include "Sprite.h"

namespace {

namespace fs = std::filesystem;

const char *const LABEL = "spritecheck";
// Frames with more cells than this are described, not drawn.
const long MAX_SHOWN_CELLS = 100000;
// Cells drawn as '?' whose bytes are listed under a frame.
const long MAX_HIDDEN_LISTED = 16;

// The temporary working folder and its log, kept as plain strings for the signal handler.
std::string work_dir;
std::string work_log;

struct Options {
  bool keep_log = false;
  bool plain = false;
  std::vector<std::string> files;
};

void printUsage(FILE *out) {
  std::fprintf(out,
               "usage: spritecheck [--log] [--plain] [--] FILE...\n"
               "  Loads each sprite file with the engine's loader, prints the loader's log\n"
               "  messages and draws every frame in the sprite's colour.\n"
               "  --log    keep the log: append it to brimwick.log in this directory\n"
               "  --plain  no colour escape sequences\n"
               "Exit status: 0 all files load, 1 some file fails, 2 usage error.\n");
}

// Returns false on a usage error.
bool parseArguments(int argc, char **argv, Options &options) {
  bool only_files = false;
  for (int i = 1; i < argc; i++) {
    std::string arg = argv[i];
    if (only_files || arg.empty() || arg[0] != '-') {
      options.files.push_back(arg);
    } else if (arg == "--") {
      only_files = true;
    } else if (arg == "--log") {
      options.keep_log = true;
    } else if (arg == "--plain") {
      options.plain = true;
    } else {
      return false;
    }
  }
  return !options.files.empty();
}

const char *colorName(bw::Color color) {
  static const char *const names[] = {"black", "red",     "green", "yellow",
                                      "blue",  "magenta", "cyan",  "white"};
  if (color < bw::BLACK || color > bw::WHITE) {
    return "white";
  }
  return names[color];
}

// The text with every byte a terminal could take as a control (below 32, 127, and bytes of
// 128 and above) shown as \xNN, so a file cannot retitle or garble the terminal.
std::string escaped(const std::string &text) {
  std::string result;
  for (unsigned char ch : text) {
    if (ch >= 32 && ch < 127) {
      result += static_cast<char>(ch);
    } else {
      char code[5];
      std::snprintf(code, sizeof(code), "\\x%02x", ch);
      result += code;
    }
  }
  return result;
}

// Removes the temporary folder (its only file is the log) with async-signal-safe calls,
// then ends the program by the same signal.
void removeWorkDirAndExit(int signal_number) {
  unlink(work_log.c_str());
  rmdir(work_dir.c_str());
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

long fileSize(const std::string &path) {
  std::error_code error;
  std::uintmax_t size = fs::file_size(path, error);
  return error ? 0 : static_cast<long>(size);
}

bool hasTimeStamp(const std::string &line) {
  static const char pattern[] = "dd:dd:dd: ";
  if (line.size() < sizeof(pattern) - 1) {
    return false;
  }
  for (std::size_t i = 0; i < sizeof(pattern) - 1; i++) {
    bool digit = line[i] >= '0' && line[i] <= '9';
    if (pattern[i] == 'd' ? !digit : line[i] != pattern[i]) {
      return false;
    }
  }
  return true;
}

// The messages written to the log from byte offset on, without their time stamps. A log
// that is not a regular file (a link to a device) is not read back.
std::vector<std::string> logMessagesSince(const std::string &log_path, long offset) {
  std::vector<std::string> messages;
  std::error_code error;
  if (!fs::is_regular_file(log_path, error)) {
    return messages;
  }
  std::ifstream log(log_path, std::ios::binary);
  log.seekg(offset);
  std::string line;
  while (std::getline(log, line)) {
    messages.push_back(hasTimeStamp(line) ? line.substr(10) : line);
  }
  return messages;
}

void showFrame(const bw::Frame &frame, bw::Color color, bool plain) {
  int width = frame.getWidth();
  int height = frame.getHeight();
  std::string cells = frame.getString();
  if (width <= 0 || height <= 0) {
    std::printf("  (no cells)\n");
    return;
  }
  if (static_cast<long>(width) * height > MAX_SHOWN_CELLS) {
    std::printf("  (too large to show)\n");
    return;
  }
  if (cells.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    std::printf("  note: %zu characters for %d x %d cells\n", cells.size(), width, height);
  }
  std::string border = "  +" + std::string(static_cast<std::size_t>(width), '-') + "+\n";
  std::fputs(border.c_str(), stdout);
  // The first bytes drawn as '?', escaped, in cell order.
  std::string hidden;
  long hidden_count = 0;
  for (int row = 0; row < height; row++) {
    // Cells past the end of the string are blank, as the game draws them.
    std::string text;
    for (int column = 0; column < width; column++) {
      std::size_t index = static_cast<std::size_t>(row) * width + column;
      char ch = index < cells.size() ? cells[index] : ' ';
      bool shown = ch >= 32 && ch < 127;
      text += shown ? ch : '?';
      if (!shown && ++hidden_count <= MAX_HIDDEN_LISTED) {
        hidden += escaped(std::string(1, ch));
      }
    }
    if (plain) {
      std::printf("  |%s|\n", text.c_str());
    } else {
      std::printf("  |\033[1;%dm%s\033[0m|\n", 30 + static_cast<int>(color), text.c_str());
    }
  }
  std::fputs(border.c_str(), stdout);
  if (hidden_count > 0) {
    std::printf("  note: '?' stands for %s%s\n", hidden.c_str(),
                hidden_count > MAX_HIDDEN_LISTED ? "..." : "");
  }
}

// Loads one file and prints what the loader said and read; true when it loaded.
bool checkFile(const std::string &shown_path, const std::string &path, const std::string &log_path,
               bool plain) {
  bw::ResourceManager &resource_manager = bw::ResourceManager::getInstance();
  std::printf("== %s ==\n", escaped(shown_path).c_str());
  long log_offset = fileSize(log_path);
  bool loaded = resource_manager.loadSprite(path, LABEL) == 0;
  for (const std::string &message : logMessagesSince(log_path, log_offset)) {
    std::printf("  log: %s\n", escaped(message).c_str());
  }
  if (!loaded) {
    std::printf("FAILED\n\n");
    return false;
  }
  const bw::Sprite *sprite = resource_manager.getSprite(LABEL);
  std::printf("ok: %d frame%s, %d x %d, colour %s\n", sprite->getFrameCount(),
              sprite->getFrameCount() == 1 ? "" : "s", sprite->getWidth(), sprite->getHeight(),
              colorName(sprite->getColor()));
  for (int i = 0; i < sprite->getFrameCount(); i++) {
    std::printf("frame %d\n", i);
    showFrame(sprite->getFrame(i), sprite->getColor(), plain);
  }
  std::printf("\n");
  resource_manager.unloadSprite(LABEL);
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  Options options;
  if (!parseArguments(argc, argv, options)) {
    printUsage(stderr);
    return 2;
  }

  // The log manager writes into the working directory. Unless the log is to be kept,
  // work in a private temporary directory, with the input paths made absolute first.
  std::vector<std::string> paths;
  for (const std::string &file : options.files) {
    std::error_code error;
    fs::path absolute = fs::absolute(file, error);
    paths.push_back(error ? file : absolute.string());
  }
  if (!options.keep_log) {
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/spritecheck.XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr || chdir(buffer.data()) != 0) {
      std::fprintf(stderr, "spritecheck: cannot make a temporary directory: %s\n",
                   std::strerror(errno));
      return 2;
    }
    work_dir = buffer.data();
    work_log = work_dir + "/" + bw::LOGFILE_NAME;
    // Interrupted or terminated, the tool still leaves no folder behind.
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
      std::signal(signal_number, removeWorkDirAndExit);
    }
  }

  // The log manager says on standard error why the log cannot be opened.
  bw::LogManager &log_manager = bw::LogManager::getInstance();
  if (log_manager.startUp() != 0) {
    return 2;
  }
  log_manager.setFlush(true);
  bw::ResourceManager &resource_manager = bw::ResourceManager::getInstance();
  resource_manager.startUp();

  bool all_loaded = true;
  for (std::size_t i = 0; i < paths.size(); i++) {
    all_loaded =
        checkFile(options.files[i], paths[i], bw::LOGFILE_NAME, options.plain) && all_loaded;
  }

  resource_manager.shutDown();
  log_manager.shutDown();
  if (!work_dir.empty()) {
    if (chdir("/") != 0) {
      std::fprintf(stderr, "spritecheck: cannot leave %s\n", work_dir.c_str());
    }
    std::error_code error;
    fs::remove_all(work_dir, error);
  }
  return all_loaded ? 0 : 1;
}
