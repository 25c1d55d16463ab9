#ifndef PIRATE_KEYS_H
#define PIRATE_KEYS_H

#include "EventKeyboard.h"

/// The five keys that drive one player's pirate; the one table of them that the pirates, the
/// key sets and the tests read.
struct PirateKeys {
  bw::Input::Key jump;
  bw::Input::Key left;
  bw::Input::Key right;
  bw::Input::Key stab;
  bw::Input::Key shoot;

  /// How many keys a pirate has.
  static const int COUNT = 5;

  /// The keys of player 1 or 2 (any other player gets player 2's).
  static const PirateKeys &of(int player);

  /// The keys in the order jump, left, right, stab, shoot.
  bw::Input::Key at(int index) const;
  /// Whether the key is one of these five.
  bool has(bw::Input::Key key) const;
};

#endif
