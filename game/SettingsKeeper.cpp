/*
 * Holds the settings in use and passes them on to the input manager, the resource manager and the
 * file. start comes first, as it reads the file and applies the result. Later changes go through
 * change, which applies them before saving, so they hold for this run even if the file cannot be
 * written.
 */
#include "SettingsKeeper.h"

#include "GraphicsManager.h"
#include "InputManager.h"
#include "KeyMap.h"
#include "ResourceManager.h"

namespace {

/// About six seconds of frames.
const int NOTICE_FRAMES = 180;

}  // namespace

SettingsKeeper::SettingsKeeper(const std::string &path) : file(path), notice_frames(0) {}

void SettingsKeeper::start() {
  if (!file.getPath().empty() && file.read(settings) != 0) notice_frames = NOTICE_FRAMES;
  apply();
  bw::GraphicsManager &graphics = bw::GraphicsManager::getInstance();
  // apply does not touch the screen mode, so the saved one is set here, and only when there is a
  // window.
  if (settings.fullscreen && graphics.getWindow() != nullptr) graphics.setFullscreen(true);
}

const Settings &SettingsKeeper::get() const { return settings; }

void SettingsKeeper::change(const Settings &new_settings) {
  settings = new_settings;
  apply();
  if (!file.getPath().empty()) file.write(settings);
}

void SettingsKeeper::fullscreenSwitched(bool fullscreen) {
  Settings switched = settings;
  switched.fullscreen = fullscreen;
  change(switched);
}

void SettingsKeeper::applyKeys() const {
  bw::KeyMap map;
  for (int p = 0; p < 2; p++) {
    for (int a = 0; a < PirateKeys::COUNT; a++) {
      // Player numbers start at 1: p = 0 pairs the keys of PirateKeys::of(1) with the first
      // pirate's chosen ones.
      map.bind(PirateKeys::of(p + 1).at(a), settings.keys[p].at(a));
    }
  }
  bw::InputManager::getInstance().setKeyMap(map);
}

void SettingsKeeper::apply() const {
  applyKeys();
  bw::ResourceManager::getInstance().setVolumes(settings.music, settings.effects, settings.mute);
  bw::InputManager::getInstance().setFocusLossKey(
      settings.pause_when_unfocused ? bw::Input::PAUSE : bw::Input::UNDEFINED_KEY);
}

void SettingsKeeper::drawNotice() {
  // Each call uses up one of the frames, so the notice is meant to be drawn once a frame.
  if (notice_frames <= 0) return;
  notice_frames--;
  bw::GraphicsManager &graphics = bw::GraphicsManager::getInstance();
  const int middle = graphics.getHorizontal() / 2;
  graphics.drawString(bw::Position(middle, 1),
                      " The settings file has faults: it is left as it is, and the usual "
                      "settings stand for them. ",
                      bw::CENTER, bw::YELLOW);
  graphics.drawString(bw::Position(middle, 2), " " + file.getPath() + " (the log names each) ",
                      bw::CENTER, bw::YELLOW);
}
