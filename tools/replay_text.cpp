// replay_text print FILE: prints a replay file's frames of input as text, one line a frame.
// replay_text write FILE: writes the frames of such text, read from standard input, as a
// replay file, with state hashes of 0 (a file of input for --local-input, or a test's file).
// The text is a header line "# GAME_VERSION DATA_HASH" (the hash in hexadecimal), then per
// frame its events as KIND:CODE:X:Y (the engine's numbers), "|", and the held keys and
// buttons as held-set indices. Both go through the engine's own reader and writer.
// Exit status: 0 when the whole file or text was read, 1 when it was refused, 2 on a usage
// error.

#include <cinttypes>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "InputFrame.h"
#include "ReplayReader.h"
#include "ReplayWriter.h"

namespace {

int print(const std::string &path) {
  bw::ReplayReader reader;
  if (reader.open(path) != 0) {
    std::fprintf(stderr, "replay_text: %s\n", reader.getError().c_str());
    return 1;
  }
  std::printf("# %s %016" PRIx64 "\n", reader.getHeader().game_version.c_str(),
              reader.getHeader().data_hash);
  for (;;) {
    switch (reader.next()) {
      case bw::ReplayReader::FRAME: {
        const bw::InputFrame &frame = reader.getFrame();
        for (const bw::InputEvent &event : frame.getEvents()) {
          std::printf("%d:%d:%d:%d ", event.kind, event.code, event.position.getX(),
                      event.position.getY());
        }
        std::printf("|");
        for (int i = 0; i < bw::InputFrame::HELD_COUNT; i++) {
          if (frame.getHeld().test(i)) std::printf(" %d", i);
        }
        std::printf("\n");
        break;
      }
      case bw::ReplayReader::HASH:
        break;
      case bw::ReplayReader::END:
        return 0;
      case bw::ReplayReader::CUT_SHORT:
      case bw::ReplayReader::CORRUPT:
        std::fprintf(stderr, "replay_text: %s\n", reader.getError().c_str());
        return 1;
    }
  }
}

/// One line of frame text; false when it is not one.
bool parseFrame(const std::string &line, bw::InputFrame &frame) {
  const size_t bar = line.find('|');
  if (bar == std::string::npos) return false;
  std::istringstream events(line.substr(0, bar));
  std::string word;
  while (events >> word) {
    int kind = 0;
    int code = 0;
    int x = 0;
    int y = 0;
    char end = 0;
    if (std::sscanf(word.c_str(), "%d:%d:%d:%d%c", &kind, &code, &x, &y, &end) != 4) return false;
    frame.addEvent({static_cast<bw::InputEvent::Kind>(kind), code, bw::Position(x, y)});
  }
  std::istringstream held(line.substr(bar + 1));
  bw::InputFrame::HeldSet set;
  int index = 0;
  while (held >> index) {
    if (index < 0 || index >= bw::InputFrame::HELD_COUNT) return false;
    set.set(index);
  }
  frame.setHeld(set);
  return held.eof();
}

int write(const std::string &path) {
  std::string line;
  char version[bw::replay::MAX_GAME_VERSION + 1] = {};
  bw::ReplayHeader header;
  if (!std::getline(std::cin, line) ||
      std::sscanf(line.c_str(), "# %32s %" SCNx64, version, &header.data_hash) != 2) {
    std::fprintf(stderr, "replay_text: the text does not start with a header line\n");
    return 1;
  }
  header.game_version = version;
  bw::ReplayWriter writer;
  if (writer.open(path, header) != 0) {
    std::fprintf(stderr, "replay_text: cannot create %s\n", path.c_str());
    return 1;
  }
  int64_t frames = 0;
  while (std::getline(std::cin, line)) {
    bw::InputFrame frame;
    if (!parseFrame(line, frame) || writer.writeFrame(frame) != 0) {
      const int64_t line_number = frames + 2;
      std::fprintf(stderr, "replay_text: line %" PRId64 " is not a frame of input: %s\n",
                   line_number, line.c_str());
      return 1;
    }
    if (++frames % bw::replay::HASH_INTERVAL == 0) writer.writeHash(frames, 0);
  }
  return writer.finish(frames, 0) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
  const std::string mode = argc == 3 ? argv[1] : "";
  if (mode == "print") return print(argv[2]);
  if (mode == "write") return write(argv[2]);
  std::fprintf(stderr, "usage: replay_text print FILE | replay_text write FILE < TEXT\n");
  return 2;
}
