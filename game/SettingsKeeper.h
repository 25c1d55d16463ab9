#ifndef SETTINGS_KEEPER_H
#define SETTINGS_KEEPER_H

#include <string>

#include "Settings.h"
#include "SettingsFile.h"

/// The player's settings while the game runs: read from the file at the start and put into
/// the engine (the keys, the volumes, full screen, a pause when the window loses the focus),
/// changed by the keys screen and by a switch to full screen, and saved when they change.
class SettingsKeeper {
 public:
  /// Keeps the settings of the file at path (empty for none: nothing is read or saved).
  explicit SettingsKeeper(const std::string &path);

  /// Reads the file and puts what it holds into the engine.
  void start();
  /// The settings now.
  const Settings &get() const;
  /// Takes new settings: into the engine, and into the file when they differ.
  void change(const Settings &settings);
  /// Notes a switch to full screen or back, and saves it.
  void fullscreenSwitched(bool fullscreen);
  /// Puts the settings' keys into the input manager (after a screen that read the keys as
  /// they are).
  void applyKeys() const;
  /// Draws, for its first seconds, the notice of a faulty file.
  void drawNotice();

 private:
  void apply() const;

  SettingsFile file;
  Settings settings;
  /// Frames the notice of a faulty file still shows.
  int notice_frames;
};

#endif
