// The private folder a fuzz target works in: its input file, and the engine's log as a link to
// /dev/null, so that every log line is still formatted but nothing piles up on disk. Memory
// backed where the machine has /dev/shm, since rewriting the input on a disk costs far more
// than reading it. The folder is removed at exit.

#ifndef BW_FUZZ_SCRATCH_H
#define BW_FUZZ_SCRATCH_H

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "LogManager.h"

namespace fuzz_scratch {

inline std::string &folder() {
  static std::string path;
  return path;
}

inline std::string &input() {
  static std::string path;
  return path;
}

inline void remove() {
  if (folder().empty()) return;
  unlink(input().c_str());
  unlink((folder() + "/" + bw::LOGFILE_NAME).c_str());
  rmdir(folder().c_str());
}

/// Makes the folder, starts the log in it and gives the path of the input file named
/// `input_name` there. The working directory is restored, so that relative corpus and crash
/// file paths keep working. Aborts, naming `target`, when any of it fails.
inline std::string open(const char *target, const char *input_name) {
  std::string pattern = std::string("/dev/shm/") + target + ".XXXXXX";
  std::string fallback_pattern = std::string("/tmp/") + target + ".XXXXXX";
  char *dir = mkdtemp(pattern.data());
  if (dir == nullptr) dir = mkdtemp(fallback_pattern.data());
  char *old_dir = getcwd(nullptr, 0);
  if (old_dir == nullptr || dir == nullptr || chdir(dir) != 0) {
    std::fprintf(stderr, "%s: cannot make a temporary directory\n", target);
    std::abort();
  }
  folder() = dir;
  input() = folder() + "/" + input_name;
  std::atexit(remove);
  if (symlink("/dev/null", bw::LOGFILE_NAME.c_str()) != 0 ||
      bw::LogManager::getInstance().startUp() != 0 || chdir(old_dir) != 0) {
    std::fprintf(stderr, "%s: cannot start the log\n", target);
    std::abort();
  }
  free(old_dir);
  return input();
}

/// Writes one fuzz input to the input file; false if it cannot be written.
inline bool write(const uint8_t *data, size_t size) {
  FILE *file = std::fopen(input().c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

}  // namespace fuzz_scratch

#endif
