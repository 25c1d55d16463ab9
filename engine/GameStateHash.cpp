#include "GameStateHash.h"

#include "GameManager.h"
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
  hash.add(static_cast<int64_t>(objects.getCount()));
  for (ObjectListIterator it(&objects); !it.isDone(); it.next()) {
    it.currentObject()->describeState(archive);
  }
  RandomSource::getInstance().describeState(archive);
  // Only a paused world hashes otherwise than it always did, so older recordings still match.
  if (GameManager::getInstance().isPaused()) hash.add(std::string("paused"));
  return hash.digest();
}

}  // namespace bw
