#ifndef BW_TEST_SCRATCH_FOLDER_H
#define BW_TEST_SCRATCH_FOLDER_H

// A temporary working folder for a test, and reading back the files written into it.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace bwtest {

/// Moves the process into a fresh temporary folder for the life of the value, then back,
/// removing the folder. Keeps each test's log file and other files to itself.
class ScratchFolder {
 public:
  ScratchFolder() : old_dir(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "bw-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    dir = pattern;
    std::filesystem::current_path(dir);
  }
  ~ScratchFolder() {
    std::filesystem::current_path(old_dir);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  ScratchFolder(const ScratchFolder &) = delete;
  ScratchFolder &operator=(const ScratchFolder &) = delete;

  const std::filesystem::path &path() const { return dir; }

 private:
  std::filesystem::path old_dir;
  std::filesystem::path dir;
};

/// A file's bytes; empty when it cannot be read.
inline std::string readFile(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::vector<std::string> readLines(const std::filesystem::path &path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace bwtest

#endif
