#ifndef REPLAYS_H
#define REPLAYS_H

#include <fstream>
#include <iterator>
#include <string>

/// The winning two-player game of the playthrough test, kept as a replay file.
const std::string WINNING_REPLAY = BW_SOURCE_DIR "/tests/replays/win.bwr";

/// A file's bytes; empty when it cannot be read.
inline std::string readBytes(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

#endif
