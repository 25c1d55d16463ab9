#ifndef GAME_UTILITY_H
#define GAME_UTILITY_H

#include "Hero.h"
#include "Object.h"
#include "Position.h"

/// The hero ("Hero") closest in x to position; ties keep the earlier created; null if none.
bw::Object *nearestHero(bw::Position position);

/// The closest foe ("Foe" or "Corporal") ahead of object among those created before it.
/// The scan stops at object itself and at the first earlier foe standing behind it.
bw::Object *nearestFoe(bw::Object *object, FACING facing);

/// True when a solid foe other than the two stands in the rectangle between their
/// positions, or when either object is missing.
bool detectEnemies(bw::Object *object1, bw::Object *object2);

/// True when object's box reaches past column x on the facing side: starts left of x
/// (facing left) or ends right of x (facing right). Swords and bullets hit this way.
bool reachesPast(const bw::Object *object, FACING facing, int x);

// The C library already declares ::abs(int) with C linkage, so a global definition would
// replace the library's own function; the game's version lives in this namespace.
namespace game_utility {

/// The absolute value: value when greater than 0, else 0 - value.
int abs(int value);

}  // namespace game_utility

#endif
