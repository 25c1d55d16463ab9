#ifndef SETTINGS_H
#define SETTINGS_H

#include <array>
#include <string>

#include "EventKeyboard.h"
#include "PirateKeys.h"

/// What the player chose: each pirate's keys, the volumes, the screen and the meeting server. The
/// defaults are the game as it always was.
struct Settings {
  /// The first and the second pirate's keys.
  std::array<PirateKeys, 2> keys = {PirateKeys::of(1), PirateKeys::of(2)};
  /// Music volume, 0 to 100.
  int music = 100;
  /// Sound effects volume, 0 to 100.
  int effects = 100;
  bool mute = false;
  bool fullscreen = false;
  bool pause_when_unfocused = false;
  /// The meeting server of online play by room code, SERVER[:BROKER_PORT[:RELAY_PORT]];
  /// empty for none.
  std::string server;

  /// The names of the five actions, in PirateKeys order: jump, left, right, stab, shoot.
  static const std::array<const char *, PirateKeys::COUNT> ACTIONS;

  /// Whether the key always does something else and no pirate may have it: Escape, the pause
  /// keys (Pause, F1) and full screen (F11).
  static bool isReserved(bw::Input::Key key);
  /// Which pirate (0 or 1) and action holds the key; false when none does.
  bool holderOf(bw::Input::Key key, int &pirate, int &action) const;
  /// Sets a pirate's key for an action unless the key is reserved or another action holds
  /// it; otherwise says why in `why` and returns -1.
  int setKey(int pirate, int action, bw::Input::Key key, std::string &why);
  /// Whether both pirates have the same keys as in other.
  bool sameKeys(const Settings &other) const;

  bool operator==(const Settings &other) const;
  bool operator!=(const Settings &other) const;
};

/// "first pirate's jump", for messages.
std::string actionText(int pirate, int action);

#endif
