/*
 * Runs the world's objects and then the random source through one archive into a single hash.
 */
#include "GameStateHash.h"

#include "HashingArchive.h"
#include "Object.h"
#include "ObjectList.h"
#include "ObjectListIterator.h"
#include "RandomSource.h"
#include "StateHash.h"
#include "WorldManager.h"

namespace bw {

uint64_t hashGameState() {
  StateHash hash;
  HashingArchive archive(hash);
  const ObjectList objects = WorldManager::getInstance().getAllObjects();
  // An empty world still adds its count of 0, and the random source after it.
  hash.add(static_cast<int64_t>(objects.getCount()));
  for (ObjectListIterator it(&objects); !it.isDone(); it.next()) {
    it.currentObject()->describeState(archive);
  }
  RandomSource::getInstance().describeState(archive);
  return hash.digest();
}

}  // namespace bw
