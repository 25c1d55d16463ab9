#ifndef SETTINGS_FILE_H
#define SETTINGS_FILE_H

#include <cstddef>
#include <string>
#include <vector>

#include "Settings.h"

/// One fault of a settings file: its line (0 when it is the whole file) and why.
struct SettingsProblem {
  int line;
  std::string reason;
};

/// The player's settings file, settings.toml in the game's config folder. Tables
/// [first_pirate] and [second_pirate] with jump, left, right, stab and shoot (key names),
/// [sound] with music and effects (0 to 100) and mute, [screen] with fullscreen and
/// pause_when_unfocused; anything may be left out. A faulty file is never written over.
class SettingsFile {
 public:
  /// A larger file is refused unread.
  static constexpr std::size_t MAX_SIZE = std::size_t{64} * 1024;

  /// The file at path.
  explicit SettingsFile(std::string path);
  /// settings.toml in the environment's config folder; empty when there is none.
  static std::string defaultPath();

  /// Reads the file over the defaults: 0 when there is none or all of it was good; -1 when
  /// it is faulty (unreadable, not TOML, unknown names, wrong types, values out of range, a key
  /// used twice), each fault logged with the file, line and reason and the defaults kept for
  /// what it could not give.
  int read(Settings &settings);
  /// Writes the settings, unless they are what was last read or written, through a temporary
  /// file in the same folder and a rename, making the folder if need be: 0 when written or
  /// nothing to write; -1 (logged) when it cannot be, or the file read was faulty.
  int write(const Settings &settings);
  /// The faults the last read found.
  const std::vector<SettingsProblem> &getProblems() const;
  /// The file.
  const std::string &getPath() const;

  /// Reads TOML text named `name` over settings, adding each fault to problems.
  static void parse(const std::string &text, const std::string &name, Settings &settings,
                    std::vector<SettingsProblem> &problems);
  /// The settings as the file holds them.
  static std::string format(const Settings &settings);

 private:
  std::string path;
  std::vector<SettingsProblem> problems;
  /// What the file holds now, as far as this game knows.
  Settings stored;
};

#endif
