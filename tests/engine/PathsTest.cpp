/*
 * Checks where the game looks for its data folder and where it puts its log, using files in
 * scratch folders and real environment variables. Tables of inputs drive most tests, and those
 * that create folders also read the permission bits back through modeOf. ScopedEnv sets
 * XDG_STATE_HOME and HOME for one table row or block and then restores them, so the cases do not
 * affect one another. The last two tests share the single LogManager, so the one that changes its
 * log file must put the name back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "LogManager.h"
#include "TestObjects.h"
#include "paths.h"

namespace fs = std::filesystem;

namespace {

// chooseDataFolder is told this name, so a test decides which folders count as data folders by
// placing this file or leaving it out.
const std::string MARKER = "bw-font.ttf";

// The parent folders come first because an ofstream creates a file but not the folders above it.
// The stream is a temporary, so the file is closed before the function returns.
void touch(const fs::path &file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "x";
}

// Masks off the file type, so the result compares directly with a literal such as 0700; -1, which
// no mode can equal, means that stat failed.
int modeOf(const fs::path &path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return -1;
  return static_cast<int>(info.st_mode & 0777);
}

/// Sets (or with null, unsets) an environment variable for the life of the value.
class ScopedEnv {
 public:
  ScopedEnv(const char *new_name, const char *value) : name(new_name) {
    const char *old = getenv(name);
    had_old = old != nullptr;
    // Copied now because the pointer from getenv may no longer be valid once setenv or unsetenv
    // changes the variable.
    if (had_old) old_value = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (had_old) {
      setenv(name, old_value.c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  // A copy would restore the variable a second time, possibly over a later change.
  ScopedEnv(const ScopedEnv &) = delete;
  ScopedEnv &operator=(const ScopedEnv &) = delete;

 private:
  // Only the pointer is kept, so the string must outlive this object; the tests pass literals.
  const char *name;
  // Tells an unset variable from one set to an empty string, which old_value alone could not do.
  bool had_old;
  std::string old_value;
};

}  // namespace

TEST(Paths, TheWorkingFolderWithTheMarkerComesFirstThenTheProgramsOwnData) {
  bwtest::ScratchFolder dir;
  const fs::path &root = dir.path();
  const std::string bin = (root / "prefix" / "bin").string();
  const std::string installed = (root / "prefix" / "share" / "brimwick").string();
  const std::string with_marker = (root / "game").string();
  const std::string without_marker = (root / "elsewhere").string();
  const std::string only_sprites = (root / "bare").string();
  touch(installed + "/" + MARKER);
  touch(with_marker + "/" + MARKER);
  fs::create_directories(without_marker);
  fs::create_directories(bin);
  // Has a sprites folder but no marker; the third and sixth rows show that this is not enough,
  // either as the working folder or as the program's data.
  fs::create_directories(only_sprites + "/sprites");

  struct Case {
    // A marker in cwd wins. Otherwise data_from_program is taken relative to program_folder, and
    // cwd is the answer when that finds no marker or program_folder is empty. In the second row
    // prefix/bin with ../share/brimwick gives prefix/share/brimwick, written without the "..".
    std::string cwd, program_folder, data_from_program, expected;
  } cases[] = {
      {with_marker, bin, "../share/brimwick", with_marker},
      {without_marker, bin, "../share/brimwick", installed},
      {only_sprites, bin, "../share/brimwick", installed},
      {without_marker, bin, "../share/nothing", without_marker},
      {without_marker, "", "../share/brimwick", without_marker},
      {without_marker, only_sprites, ".", without_marker},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(bw::chooseDataFolder(c.cwd, c.program_folder, c.data_from_program, MARKER),
              c.expected)
        << c.cwd << " | " << c.program_folder << " | " << c.data_from_program;
  }
}

TEST(Paths, TheStateLogFileFollowsXdgStateHomeThenHome) {
  struct Case {
    // An empty or relative state_home counts as unset and falls back to home with .local/state; if
    // home is no better, the result is empty. A trailing slash is not doubled: "/s/" and "/s" give
    // the same path.
    const char *state_home, *home;
    std::string expected;
  } cases[] = {
      {"/s", "/h", "/s/brimwick/brimwick.log"},
      {"/s/", "/h", "/s/brimwick/brimwick.log"},
      {nullptr, "/h", "/h/.local/state/brimwick/brimwick.log"},
      {"", "/h/", "/h/.local/state/brimwick/brimwick.log"},
      {"relative/state", "/h", "/h/.local/state/brimwick/brimwick.log"},
      {nullptr, nullptr, ""},
      {"", "", ""},
      {"relative", "also/relative", ""},
  };
  for (const Case &c : cases) {
    // The trace swaps null for a word, because streaming a null char pointer is undefined.
    EXPECT_EQ(bw::stateLogFile(c.state_home, c.home), c.expected)
        << (c.state_home ? c.state_home : "(null)") << " | " << (c.home ? c.home : "(null)");
  }
}

TEST(Paths, MakeFoldersCreatesPrivateFoldersAndRefusesAFileInTheWay) {
  bwtest::ScratchFolder dir;
  const fs::path &root = dir.path();
  fs::create_directory(root / "open");
  // Set explicitly, because the mode a new folder gets depends on the umask.
  fs::permissions(root / "open", fs::perms(0755));

  const fs::path deep = root / "open" / "a" / "b";
  EXPECT_EQ(bw::makeFolders(deep.string()), 0);
  // The folder that was already there keeps its 0755; only the two that makeFolders creates get
  // 0700.
  EXPECT_EQ(modeOf(root / "open"), 0755);
  EXPECT_EQ(modeOf(root / "open" / "a"), 0700);
  EXPECT_EQ(modeOf(deep), 0700);
  EXPECT_EQ(bw::makeFolders(deep.string()), 0) << "an existing folder is fine";

  touch(root / "file");
  // Cleared so that a value left by an earlier call cannot satisfy the check on errno.
  errno = 0;
  EXPECT_EQ(bw::makeFolders((root / "file").string()), -1);
  EXPECT_EQ(errno, ENOTDIR);
  errno = 0;
  EXPECT_EQ(bw::makeFolders((root / "file" / "below").string()), -1);
  EXPECT_EQ(errno, ENOTDIR);
  EXPECT_EQ(bw::makeFolders(""), -1);
}

TEST(Paths, TheStateFolderIsCreatedFromTheEnvironmentOrTheReasonGiven) {
  bwtest::ScratchFolder dir;
  const fs::path &root = dir.path();
  touch(root / "file");
  const std::string state = (root / "state").string();
  const std::string home = (root / "home").string();
  const std::string file = (root / "file").string();
  struct Case {
    // The pointers borrow from the strings above, which live to the end of the test. Either folder
    // or why is filled, not both. The fifth row has a usable home and still expects an error: an
    // absolute state_home that cannot be created is not followed by a try of HOME.
    const char *state_home, *home;
    std::string folder, why;
  } cases[] = {
      {state.c_str(), home.c_str(), state + "/brimwick", ""},
      {nullptr, home.c_str(), home + "/.local/state/brimwick", ""},
      {"relative", home.c_str(), home + "/.local/state/brimwick", ""},
      {nullptr, nullptr, "", "neither XDG_STATE_HOME nor HOME is an absolute path"},
      {file.c_str(), home.c_str(), "", "cannot create " + file + "/brimwick: Not a directory"},
      {nullptr, file.c_str(), "",
       "cannot create " + file + "/.local/state/brimwick: Not a directory"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << (c.state_home ? c.state_home : "(null)") << " | "
                                    << (c.home ? c.home : "(null)"));
    // Declared inside the loop body so that both variables are restored before the next row sets
    // them.
    ScopedEnv state_home("XDG_STATE_HOME", c.state_home);
    ScopedEnv home_env("HOME", c.home);
    std::string why;
    EXPECT_EQ(bw::createStateFolder(why), c.folder);
    EXPECT_EQ(why, c.why);
    if (!c.folder.empty()) {
      EXPECT_EQ(modeOf(c.folder), 0700);
    }
  }
}

TEST(Paths, TheProgramFolderHoldsTheRunningProgram) {
  const std::string folder = bw::programFolder();
  // An empty folder would turn the lookup below into one in the working folder, so the test stops
  // here.
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(fs::path(folder).is_absolute()) << folder;
  // The running program is the test binary itself, so this depends on the binary being called
  // engine_tests.
  EXPECT_TRUE(fs::exists(fs::path(folder) / "engine_tests")) << folder;
}

TEST(Paths, AnInstalledGameLogsIntoTheStateFolderItCreates) {
  bwtest::ScratchFolder dir;
  const fs::path &root = dir.path();
  fs::create_directory(root / "started-here");
  // An empty working folder, beside the state tree and not above it, lets the is_empty check
  // further down notice a stray file.
  fs::current_path(root / "started-here");
  bw::LogManager &log_manager = bw::LogManager::getInstance();

  {
    ScopedEnv state("XDG_STATE_HOME", (root / "state").c_str());
    ScopedEnv home("HOME", "/nonexistent");
    // The variables are restored when this block ends, before the log starts up, so the LogManager
    // must hold the whole path by then.
    ASSERT_EQ(bw::logToStateFolder(), 0);
  }
  const fs::path log_file = root / "state" / "brimwick" / "brimwick.log";
  EXPECT_EQ(log_manager.getLogFile(), log_file.string());
  EXPECT_EQ(modeOf(root / "state" / "brimwick"), 0700);
  ASSERT_EQ(log_manager.startUp(), 0);
  log_manager.writeLog("into the state folder");
  log_manager.shutDown();
  // Read after shutDown. One writeLog call gives exactly one line, so starting up and shutting
  // down must add none.
  EXPECT_EQ(bwtest::readLines(log_file).size(), 1u);
  EXPECT_TRUE(fs::is_empty(root / "started-here")) << "nothing is written where the game started";

  {
    ScopedEnv state("XDG_STATE_HOME", nullptr);
    ScopedEnv home("HOME", (root / "home").c_str());
    ASSERT_EQ(bw::logToStateFolder(), 0);
  }
  EXPECT_EQ(log_manager.getLogFile(), (root / "home/.local/state/brimwick/brimwick.log").string());
  EXPECT_TRUE(fs::is_directory(root / "home/.local/state/brimwick"));
  // The LogManager outlives this test; without this it would keep a path in the scratch folder,
  // and the next test, which expects LOGFILE_NAME, would fail.
  log_manager.setLogFile(bw::LOGFILE_NAME);
}

TEST(Paths, AStateFolderThatCannotBeMadeIsReportedOnStandardError) {
  bwtest::ScratchFolder dir;
  touch(dir.path() / "file");
  bw::LogManager &log_manager = bw::LogManager::getInstance();

  const std::string file = (dir.path() / "file").string();
  struct Case {
    const char *state_home, *home;
    std::string message;
  } cases[] = {
      {file.c_str(), "/h",
       "No folder for the log: cannot create " + file + "/brimwick: Not a directory.\n"},
      {nullptr, nullptr,
       "No folder for the log: neither XDG_STATE_HOME nor HOME is an absolute path.\n"},
  };
  for (const Case &c : cases) {
    ScopedEnv state("XDG_STATE_HOME", c.state_home);
    ScopedEnv home("HOME", c.home);
    // GetCapturedStderr ends the capture, so each row starts its own.
    testing::internal::CaptureStderr();
    EXPECT_EQ(bw::logToStateFolder(), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    EXPECT_EQ(log_manager.getLogFile(), bw::LOGFILE_NAME) << "the log file stays as it was";
  }
}
