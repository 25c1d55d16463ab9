#ifndef BW_WORLD_SNAPSHOT_H
#define BW_WORLD_SNAPSHOT_H

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "ByteWriter.h"
#include "ReadingArchive.h"

namespace bw {

class ObjectList;

/// The whole running world between two frames, saved into bytes and put back: every object
/// in the world's order with its state (Object::describeState), the id counter, the view,
/// the boundary and the followed object, the objects marked for deletion, game over, the pause, the
/// background colour, the game's shared state (SnapshotRegistry) and the random source.
/// Sprites, sounds and music stay where they are: objects name sprites by label. Saving
/// into the same snapshot again reuses its memory.
class WorldSnapshot {
 public:
  /// Captures the running world between frames; false (logged, snapshot left empty) when
  /// something in it cannot be saved (an object of a class the snapshot does not know).
  bool save();
  /// Puts the world back exactly as saved; false (logged) for an empty snapshot.
  bool restore() const;
  /// Bytes the snapshot holds.
  size_t getSize() const;

 private:
  /// Makes the world hold exactly the saved objects, in the saved order: keeps those of the
  /// same id and class, makes the missing ones, deletes the rest; fills order and objects_by_id.
  /// False when an object cannot be made (its factory logs why); the others are matched.
  bool matchObjects(ObjectList &order) const;

  ByteWriter bytes;
  // Kept between restores, so that a restore allocates nothing once they have grown.
  /// Each saved object's class number and id, in the saved order.
  mutable std::vector<std::pair<int, int>> saved_objects;
  /// The saved objects as they stand in the world, by id.
  mutable ReadingArchive::ObjectsById objects_by_id;
  /// The world's objects before the restore, by id.
  mutable ReadingArchive::ObjectsById world_by_id;
};

}  // namespace bw

#endif
