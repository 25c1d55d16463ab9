/*
 * Finds, checks and changes the keys of the two pirates, and compares whole sets of settings. A
 * pirate is numbered 0 or 1 and an action 0 to 4; the same action number picks the name in
 * ACTIONS, the key from PirateKeys::at and the field that setKey writes. A refused key leaves the
 * settings as they were and gives a reason.
 */
#include "Settings.h"

using bw::Input::Key;

const std::array<const char *, PirateKeys::COUNT> Settings::ACTIONS = {"jump", "left", "right",
                                                                       "stab", "shoot"};

bool Settings::isReserved(Key key) {
  return key == Key::ESCAPE || key == Key::PAUSE || key == Key::F1 || key == Key::F11;
}

bool Settings::holderOf(Key key, int &pirate, int &action) const {
  for (int p = 0; p < 2; p++) {
    for (int a = 0; a < PirateKeys::COUNT; a++) {
      if (keys[p].at(a) == key) {
        pirate = p;
        action = a;
        return true;
      }
    }
  }
  return false;
}

int Settings::setKey(int pirate, int action, Key key, std::string &why) {
  if (pirate < 0 || pirate > 1 || action < 0 || action >= PirateKeys::COUNT ||
      bw::Input::keyName(key).empty()) {
    why = "not a key";
    return -1;
  }
  if (isReserved(key)) {
    why = bw::Input::keyName(key) + " is kept for " +
          (key == Key::ESCAPE ? "quitting"
           : key == Key::F11  ? "full screen"
                              : "the pause");
    return -1;
  }
  // A key the action already holds passes: giving pirate 1 its own stab key again finds holder 1
  // and held_action 3, which match.
  int holder = 0;
  int held_action = 0;
  if (holderOf(key, holder, held_action) && (holder != pirate || held_action != action)) {
    why = bw::Input::keyName(key) + " is already the " + actionText(holder, held_action);
    return -1;
  }
  PirateKeys &chosen = keys[pirate];
  // Must keep the order of ACTIONS and PirateKeys::at, or a key lands on another action.
  Key *const slots[PirateKeys::COUNT] = {&chosen.jump, &chosen.left, &chosen.right, &chosen.stab,
                                         &chosen.shoot};
  *slots[action] = key;
  return 0;
}

bool Settings::sameKeys(const Settings &other) const {
  for (int p = 0; p < 2; p++) {
    for (int a = 0; a < PirateKeys::COUNT; a++) {
      if (keys[p].at(a) != other.keys[p].at(a)) return false;
    }
  }
  return true;
}

// SettingsFile::write saves nothing when this finds no difference, so a field missing here would
// not be saved when it alone changes.
bool Settings::operator==(const Settings &other) const {
  return sameKeys(other) && music == other.music && effects == other.effects &&
         mute == other.mute && fullscreen == other.fullscreen &&
         pause_when_unfocused == other.pause_when_unfocused && server == other.server;
}

bool Settings::operator!=(const Settings &other) const { return !(*this == other); }

std::string actionText(int pirate, int action) {
  return std::string(pirate == 0 ? "first" : "second") + " pirate's " + Settings::ACTIONS[action];
}
