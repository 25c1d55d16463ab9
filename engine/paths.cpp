/*
 * Works out where the game finds its data and keeps its state, settings and log, from the
 * program's own location, the XDG variables and HOME. stateFolder and configFolder only compute a
 * path, which is empty when neither variable is absolute. Folders are made on disk by makeFolders,
 * which createStateFolder calls; logToStateFolder runs that chain and then gives the log manager
 * its file.
 */
#include "paths.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "LogManager.h"

namespace bw {

namespace {

std::string logFileIn(const std::string &folder) {
  return (std::filesystem::path(folder) / GameSetup::getInstance().getLogFileName()).string();
}

}  // namespace

// Follows Linux's link to the running executable; an empty result makes chooseDataFolder settle
// for cwd.
std::string programFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "";
  return program.parent_path().string();
}

std::string chooseDataFolder(const std::string &cwd, const std::string &program_folder,
                             const std::string &data_from_program, const std::string &marker) {
  std::error_code error;
  if (std::filesystem::exists(std::filesystem::path(cwd) / marker, error) ||
      program_folder.empty()) {
    return cwd;
  }
  // Dots are resolved in the text alone, without looking at the disk: "/opt/game/bin" with
  // "../share" becomes "/opt/game/share".
  const std::filesystem::path installed =
      (std::filesystem::path(program_folder) / data_from_program).lexically_normal();
  if (std::filesystem::exists(installed / marker, error)) return installed.string();
  return cwd;
}

namespace {

/// The game's folder inside the XDG base folder `xdg_home`, or inside `home`/`fallback`.
std::string baseFolder(const char *xdg_home, const char *home, const char *fallback) {
  std::filesystem::path base;
  // Relative values are ignored, as the base directory rules ask.
  if (xdg_home != nullptr && xdg_home[0] == '/') {
    base = xdg_home;
  } else if (home != nullptr && home[0] == '/') {
    base = std::filesystem::path(home) / fallback;
  } else {
    return "";
  }
  return (base / GameSetup::getInstance().getStateFolderName()).lexically_normal().string();
}

}  // namespace

// With no usable XDG value and a home of "/home/user", the result lies under
// "/home/user/.local/state".
std::string stateFolder(const char *xdg_state_home, const char *home) {
  return baseFolder(xdg_state_home, home, ".local/state");
}

std::string configFolder(const char *xdg_config_home, const char *home) {
  return baseFolder(xdg_config_home, home, ".config");
}

std::string environmentConfigFolder() {
  return configFolder(getenv("XDG_CONFIG_HOME"), getenv("HOME"));
}

std::string stateLogFile(const char *xdg_state_home, const char *home) {
  const std::string folder = stateFolder(xdg_state_home, home);
  // Without this check, logFileIn would turn the empty folder into a bare file name, relative to
  // the current folder.
  if (folder.empty()) return "";
  return logFileIn(folder);
}

// Makes each level in turn, for "/a/b" first "/", then "/a", then "/a/b". Existing folders keep
// their permissions, and new ones are open to the owner only. On failure errno holds the reason,
// which createStateFolder reports.
int makeFolders(const std::string &folder) {
  std::filesystem::path partial;
  for (const std::filesystem::path &part : std::filesystem::path(folder)) {
    partial /= part;
    if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return -1;
  }
  // EEXIST above may have been a file in the way of the last folder.
  struct stat info;
  if (stat(folder.c_str(), &info) != 0) return -1;
  if (!S_ISDIR(info.st_mode)) {
    // The stat call succeeded, so errno has to be set by hand for the caller's message.
    errno = ENOTDIR;
    return -1;
  }
  return 0;
}

std::string createStateFolder(std::string &why) {
  const std::string folder = stateFolder(getenv("XDG_STATE_HOME"), getenv("HOME"));
  if (folder.empty()) {
    why = "neither XDG_STATE_HOME nor HOME is an absolute path";
    return "";
  }
  if (makeFolders(folder) != 0) {
    why = "cannot create " + folder + ": " + strerror(errno);
    return "";
  }
  return folder;
}

int logToStateFolder() {
  std::string why;
  const std::string folder = createStateFolder(why);
  if (folder.empty()) {
    fprintf(stderr, "No folder for the log: %s.\n", why.c_str());
    return -1;
  }
  LogManager::getInstance().setLogFile(logFileIn(folder));
  return 0;
}

}  // namespace bw
