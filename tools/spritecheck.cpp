// spritecheck FILE...: loads sprite files through the engine's own loader and shows
// the loader's log messages and every frame in its colour, for people who draw sprites.
// Exit status: 0 when every file loads, 1 when any fails, 2 on a usage or set-up error.

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "Frame.h"
#include "GraphicsManager.h"
#include "LogManager.h"
#include "ResourceManager.h"
#include "Sprite.h"

namespace {

const char *const LABEL = "spritecheck";
// Frames with more cells than this are described, not drawn.
const long MAX_SHOWN_CELLS = 100000;
// Cells drawn as '?' whose bytes are listed under a frame.
const long MAX_HIDDEN_LISTED = 16;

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

// Each line of the messages, as the log shows them.
std::vector<std::string> linesOf(const std::vector<std::string> &messages) {
  std::vector<std::string> lines;
  for (const std::string &message : messages) {
    std::size_t start = 0;
    for (std::size_t end; (end = message.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(message.substr(start, end - start));
    }
    lines.push_back(message.substr(start));
  }
  return lines;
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

// Loads one file and prints what the loader said (the log's messages gathered in heard) and
// read; true when it loaded.
bool checkFile(const std::string &path, std::vector<std::string> &heard, bool plain) {
  bw::ResourceManager &resource_manager = bw::ResourceManager::getInstance();
  std::printf("== %s ==\n", escaped(path).c_str());
  // The loader names the file it reads, so it is told the whole path.
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  heard.clear();
  bool loaded = resource_manager.loadSprite(error ? path : absolute.string(), LABEL) == 0;
  for (const std::string &message : linesOf(heard)) {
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

  // The loader's messages come straight from the log manager; they go to a file only when
  // the log is to be kept.
  std::vector<std::string> heard;
  bw::LogManager &log_manager = bw::LogManager::getInstance();
  log_manager.setSink([&heard](const std::string &message) { heard.push_back(message); });
  if (!options.keep_log) log_manager.setLogFile("/dev/null");
  // The log manager says on standard error why the log cannot be opened.
  if (log_manager.startUp() != 0) {
    return 2;
  }
  log_manager.setFlush(true);
  bw::ResourceManager &resource_manager = bw::ResourceManager::getInstance();
  resource_manager.startUp();

  bool all_loaded = true;
  for (const std::string &file : options.files) {
    all_loaded = checkFile(file, heard, options.plain) && all_loaded;
  }

  resource_manager.shutDown();
  log_manager.setSink(nullptr);
  log_manager.shutDown();
  return all_loaded ? 0 : 1;
}
