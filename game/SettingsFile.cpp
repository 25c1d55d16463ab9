/*
 * Turns the settings file's TOML text into Settings and back, and guards the file on disk. Reading
 * goes from read through readWhole to parse, which hands each known table to a TableReader; good
 * values go straight into the settings, while keys are gathered and placed together at the end.
 * The faults found decide whether write may touch the file. Saving goes through format, writeNew
 * and a rename, and stored spares a write when nothing changed. Call read before the first write,
 * or a faulty file would go unnoticed and be replaced.
 */
#include "SettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <toml++/toml.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <utility>

#include "LogManager.h"
#include "paths.h"

namespace {

using bw::Input::Key;

const char *const PIRATE_TABLES[2] = {"first_pirate", "second_pirate"};
/// A server's name, with its ports, is at most this long.
const size_t MAX_SERVER = 300;

int lineOf(const toml::source_region &source) { return static_cast<int>(source.begin.line); }

/// Reads the settings of one table into settings, noting each fault.
class TableReader {
 public:
  TableReader(Settings &new_settings, std::vector<SettingsProblem> &new_problems)
      : settings(new_settings), problems(new_problems) {}

  void fault(const toml::source_region &where, const std::string &reason) {
    problems.push_back({lineOf(where), reason});
  }

  // Queues the good entries for placeKeys and changes no setting itself. A fault skips only its
  // own entry.
  void pirate(int index, const toml::table &table, const std::string &name) {
    for (auto &&[key, node] : table) {
      // Ends at the action's number, or at COUNT for a name not in ACTIONS: "stab" stops at 3,
      // "run" goes on to 5 and is a fault.
      int action = 0;
      while (action < PirateKeys::COUNT && key.str() != Settings::ACTIONS[action]) action++;
      const std::string what = name + "." + std::string(key.str());
      if (action == PirateKeys::COUNT) {
        fault(key.source(), "unknown name " + what);
        continue;
      }
      const std::optional<std::string> text = node.value_exact<std::string>();
      if (!text) {
        fault(node.source(), what + " must be a key name in quotes, such as \"D\"");
        continue;
      }
      const Key chosen = bw::Input::keyNamed(*text);
      if (chosen == Key::UNDEFINED_KEY) {
        fault(node.source(), what + ": unknown key \"" + *text + "\"");
        continue;
      }
      if (Settings::isReserved(chosen)) {
        fault(node.source(), what + ": " + *text + " is kept for the game");
        continue;
      }
      // Kept with its line, because a clash may show only once the other pirate's table has been
      // read.
      chosen_keys.push_back({index, action, chosen, lineOf(node.source())});
    }
  }

  void sound(const toml::table &table) {
    for (auto &&[key, node] : table) {
      const std::string what = "sound." + std::string(key.str());
      if (key.str() == "music" || key.str() == "effects") {
        volume(node, what, key.str() == "music" ? settings.music : settings.effects);
      } else if (key.str() == "mute") {
        flag(node, what, settings.mute);
      } else {
        fault(key.source(), "unknown name " + what);
      }
    }
  }

  void screen(const toml::table &table) {
    for (auto &&[key, node] : table) {
      const std::string what = "screen." + std::string(key.str());
      if (key.str() == "fullscreen") {
        flag(node, what, settings.fullscreen);
      } else if (key.str() == "pause_when_unfocused") {
        flag(node, what, settings.pause_when_unfocused);
      } else {
        fault(key.source(), "unknown name " + what);
      }
    }
  }

  void network(const toml::table &table) {
    for (auto &&[key, node] : table) {
      const std::string what = "network." + std::string(key.str());
      if (key.str() != "server") {
        fault(key.source(), "unknown name " + what);
        continue;
      }
      const std::optional<std::string> text = node.value_exact<std::string>();
      // Bytes beyond ASCII are refused whether char is signed or not: they are either negative,
      // hence below the space, or above '~'. An empty text is refused too; a file without a server
      // leaves the name out.
      if (!text || text->empty() || text->size() > MAX_SERVER ||
          std::any_of(text->begin(), text->end(), [](char c) { return c <= ' ' || c > '~'; })) {
        fault(node.source(), what +
                                 " must be a server's name or address in quotes, such as "
                                 "\"meet.example.org\"");
        continue;
      }
      settings.server = *text;
    }
  }

  /// Puts the keys read in place, unless two actions would share a key: then every key
  /// stays as it was and each clash is a fault.
  void placeKeys() {
    // All the keys go into a copy first and are compared afterwards, so a file may swap two. If
    // jump has A and left has B, setting jump to B would clash with the old left if checked one by
    // one.
    Settings chosen = settings;
    for (const ChosenKey &key : chosen_keys) chosen.keys[key.pirate] = keysWith(chosen, key);
    bool clash = false;
    for (const ChosenKey &key : chosen_keys) {
      for (int p = 0; p < 2; p++) {
        for (int a = 0; a < PirateKeys::COUNT; a++) {
          // Compares each key read with the other nine places, including those the file left at
          // their defaults. Two entries with the same key thus give two faults, one for each line.
          if ((p != key.pirate || a != key.action) && chosen.keys[p].at(a) == key.key) {
            problems.push_back({key.line, bw::Input::keyName(key.key) + " for the " +
                                              actionText(key.pirate, key.action) + " is also the " +
                                              actionText(p, a) +
                                              "; both pirates keep their usual keys"});
            clash = true;
          }
        }
      }
    }
    // One clash drops all the keys read, for both pirates, but the volumes, screen and server
    // already read stay.
    if (!clash) settings.keys = chosen.keys;
  }

 private:
  struct ChosenKey {
    int pirate;
    int action;
    Key key;
    int line;
  };

  static PirateKeys keysWith(const Settings &settings, const ChosenKey &key) {
    PirateKeys keys = settings.keys[key.pirate];
    Key *const slots[PirateKeys::COUNT] = {&keys.jump, &keys.left, &keys.right, &keys.stab,
                                           &keys.shoot};
    *slots[key.action] = key.key;
    return keys;
  }

  // Takes a TOML integer only, so 50.0 is a fault. The range is checked on the 64-bit number
  // before it is narrowed to int; 101 is reported and leaves value as it was.
  void volume(const toml::node &node, const std::string &what, int &value) {
    const std::optional<int64_t> number = node.value_exact<int64_t>();
    if (!number) {
      fault(node.source(), what + " must be a whole number from 0 to 100");
    } else if (*number < 0 || *number > 100) {
      fault(node.source(), what + " is " + std::to_string(*number) + ", not from 0 to 100");
    } else {
      value = static_cast<int>(*number);
    }
  }

  void flag(const toml::node &node, const std::string &what, bool &value) {
    const std::optional<bool> chosen = node.value_exact<bool>();
    if (!chosen) {
      fault(node.source(), what + " must be true or false");
    } else {
      value = *chosen;
    }
  }

  // Both belong to the caller and must outlive the reader.
  Settings &settings;
  std::vector<SettingsProblem> &problems;
  std::vector<ChosenKey> chosen_keys;
};

/// The whole file, at most SettingsFile::MAX_SIZE bytes of a regular file; false with why.
bool readWhole(const std::string &path, std::string &text, std::string &why) {
  // O_NONBLOCK keeps the open from waiting for a writer when the path is a named pipe; the check
  // for a regular file below then refuses it.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = strerror(errno);
    return false;
  }
  struct stat info;
  bool good = fstat(fd, &info) == 0;
  if (!good) {
    why = strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    why = "not a regular file";
    good = false;
  } else if (static_cast<std::size_t>(info.st_size) > SettingsFile::MAX_SIZE) {
    why = "larger than " + std::to_string(SettingsFile::MAX_SIZE) + " bytes";
    good = false;
  }
  char buffer[4096];
  // The size is checked again here, since the file can grow after fstat. Reading stops once the
  // limit is passed, so a text that came in empty holds at most 65536 + 4096 bytes.
  while (good && text.size() <= SettingsFile::MAX_SIZE) {
    const ssize_t got = ::read(fd, buffer, sizeof(buffer));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      why = strerror(errno);
      good = false;
    }
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  if (good && text.size() > SettingsFile::MAX_SIZE) {
    why = "larger than " + std::to_string(SettingsFile::MAX_SIZE) + " bytes";
    good = false;
  }
  close(fd);
  return good;
}

/// Writes text into a new file at path and makes sure it is on the disk; false with why.
bool writeNew(const std::string &path, const std::string &text, std::string &why) {
  // O_EXCL makes the call fail when the name exists, even as a symbolic link, so no existing file
  // is cut short or written through.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    why = "cannot create " + path + ": " + strerror(errno);
    return false;
  }
  // One write may take only part of the text: if 600 of 1000 bytes go in, the next turn starts at
  // byte 600 with 400 left.
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += static_cast<std::size_t>(put);
  }
  // The fsync comes before the caller's rename, so that the new contents are on the disk before
  // the settings' name points at them.
  bool good = done == text.size() && fsync(fd) == 0;
  if (!good) why = "cannot write " + path + ": " + strerror(errno);
  // The close stands first in the condition so that it runs in any case; its error counts only
  // when nothing failed before, which keeps the first reason.
  if (close(fd) != 0 && good) {
    why = "cannot write " + path + ": " + strerror(errno);
    good = false;
  }
  return good;
}

}  // namespace

SettingsFile::SettingsFile(std::string new_path) : path(std::move(new_path)) {}

std::string SettingsFile::defaultPath() {
  const std::string folder = bw::environmentConfigFolder();
  return folder.empty() ? "" : folder + "/settings.toml";
}

int SettingsFile::read(Settings &settings) {
  problems.clear();
  // Starts from the defaults, whatever the caller passed in. Without a file stored holds them too,
  // so write creates one only when something differs from them.
  settings = Settings();
  stored = settings;
  bw::LogManager &log = bw::LogManager::getInstance();
  struct stat info;
  // lstat looks at a link itself: a link to nowhere goes on, fails to open and counts as a fault,
  // so write leaves it alone.
  if (lstat(path.c_str(), &info) != 0 && errno == ENOENT) return 0;
  std::string text;
  std::string why;
  if (!readWhole(path, text, why)) {
    problems.push_back({0, "cannot be read: " + why});
  } else {
    parse(text, path, settings, problems);
  }
  if (problems.empty()) {
    log.writeLog("Settings: read %s", path.c_str());
    stored = settings;
    return 0;
  }
  for (const SettingsProblem &problem : problems) {
    log.writeLog("Settings: %s:%d: %s", path.c_str(), problem.line, problem.reason.c_str());
  }
  log.writeLog(
      "Settings: %s is left as it is; the usual settings stand for what it could not "
      "give",
      path.c_str());
  return -1;
}

int SettingsFile::write(const Settings &settings) {
  bw::LogManager &log = bw::LogManager::getInstance();
  // Holds until another read clears the faults, so changes made after a faulty read are not saved.
  if (!problems.empty()) {
    log.writeLog("Settings: not written: %s has faults and is kept as it is", path.c_str());
    return -1;
  }
  if (settings == stored) return 0;
  const std::filesystem::path file(path);
  if (path.empty() || bw::makeFolders(file.parent_path().string()) != 0) {
    log.writeLog("Settings: no folder for %s: %s", path.c_str(), strerror(errno));
    return -1;
  }
  // In the same folder, so that the rename stays within one file system and swaps the file in one
  // step: a reader sees the old contents or the new, not half of them. The process number keeps
  // two running games apart.
  const std::string temporary = path + ".new-" + std::to_string(getpid());
  std::string why;
  if (!writeNew(temporary, format(settings), why)) {
    unlink(temporary.c_str());
    log.writeLog("Settings: %s", why.c_str());
    return -1;
  }
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    log.writeLog("Settings: cannot put %s in place: %s", path.c_str(), strerror(errno));
    unlink(temporary.c_str());
    return -1;
  }
  // Set only after the rename, so that a failed save is tried again at the next write.
  stored = settings;
  log.writeLog("Settings: wrote %s", path.c_str());
  return 0;
}

const std::vector<SettingsProblem> &SettingsFile::getProblems() const { return problems; }

const std::string &SettingsFile::getPath() const { return path; }

void SettingsFile::parse(const std::string &text, const std::string &name, Settings &settings,
                         std::vector<SettingsProblem> &problems) {
  toml::table root;
  try {
    root = toml::parse(text, name);
  } catch (const toml::parse_error &error) {
    // A syntax error leaves the settings as they came, as nothing has been applied yet.
    problems.push_back({lineOf(error.source()), "not TOML: " + std::string(error.description())});
    return;
  }
  TableReader reader(settings, problems);
  for (auto &&[key, node] : root) {
    const std::string table_name(key.str());
    const toml::table *table = node.as_table();
    const bool known = table_name == PIRATE_TABLES[0] || table_name == PIRATE_TABLES[1] ||
                       table_name == "sound" || table_name == "screen" || table_name == "network";
    if (!known) {
      reader.fault(key.source(), "unknown name " + table_name);
      continue;
    }
    if (table == nullptr) {
      reader.fault(node.source(), table_name + " must be a table, [" + table_name + "]");
      continue;
    }
    if (table_name == "sound") {
      reader.sound(*table);
    } else if (table_name == "screen") {
      reader.screen(*table);
    } else if (table_name == "network") {
      reader.network(*table);
    } else {
      reader.pirate(table_name == PIRATE_TABLES[0] ? 0 : 1, *table, table_name);
    }
  }
  // Must come after all the tables: without it no key would take effect, and a clash between the
  // pirates shows only when both are read.
  reader.placeKeys();
}

std::string SettingsFile::format(const Settings &settings) {
  // A toml::table keeps its entries sorted by name, so the file's order is alphabetical, not that
  // of these inserts.
  toml::table root;
  for (int p = 0; p < 2; p++) {
    toml::table keys;
    for (int a = 0; a < PirateKeys::COUNT; a++) {
      keys.insert(Settings::ACTIONS[a], bw::Input::keyName(settings.keys[p].at(a)));
    }
    root.insert(PIRATE_TABLES[p], std::move(keys));
  }
  root.insert("sound", toml::table{{"music", settings.music},
                                   {"effects", settings.effects},
                                   {"mute", settings.mute}});
  root.insert("screen", toml::table{{"fullscreen", settings.fullscreen},
                                    {"pause_when_unfocused", settings.pause_when_unfocused}});
  // Only a player who chose a meeting server has the table.
  if (!settings.server.empty()) root.insert("network", toml::table{{"server", settings.server}});
  std::ostringstream out;
  out << "# What the player of Pirates of Brimwick chose; the README lists the key names.\n\n"
      << root << "\n";
  return out.str();
}
