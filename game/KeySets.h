#ifndef KEY_SETS_H
#define KEY_SETS_H

#include "InputFrame.h"

/// The frame with both pirates' keys turned into the given player's (1 or 2), so that on a
/// machine of a two-machine game either key set drives that machine's own pirate. Other
/// keys stay as they are.
bw::InputFrame toPlayerKeys(const bw::InputFrame &frame, int player);

#endif
