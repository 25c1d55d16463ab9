#ifndef KEY_SETS_H
#define KEY_SETS_H

#include <array>

#include "InputFrame.h"
#include "PirateKeys.h"

/// The frame with both pirates' keys turned into the given player's (1 or 2), so that on a
/// machine of a two-machine game either key set drives that machine's own pirate. Other
/// keys stay as they are.
bw::InputFrame toPlayerKeys(const bw::InputFrame &frame, int player);

/// A player's own pirate keys, then the keys both players share (Q, U, Escape and the pause
/// keys, Pause and F1: either side's pause pauses both).
using PlayerKeys = std::array<bw::Input::Key, PirateKeys::COUNT + 5>;

/// The keys that a player (1 or 2) may press in a two-machine game.
PlayerKeys playerKeys(int player);

/// The frame with only the player's keys (playerKeys) left in its key events and held keys;
/// every other event (mouse, window) and the held buttons stay. A frame from the player's
/// machine, already in that player's keys, so it cannot drive the other pirate.
bw::InputFrame limitToPlayerKeys(const bw::InputFrame &frame, int player);

#endif
