#ifndef BW_GAME_STATE_HASH_H
#define BW_GAME_STATE_HASH_H

#include <cstdint>

namespace bw {

/// The hash of everything the next frames depend on: every object in the world's order
/// (as each adds itself), the random source and, while it is paused, the pause. Two runs
/// agree while their hashes do.
uint64_t hashGameState();

}  // namespace bw

#endif
