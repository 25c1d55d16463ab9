#ifndef BW_SPATIAL_GRID_H
#define BW_SPATIAL_GRID_H

#include <cstdint>
#include <vector>

#include "Box.h"

namespace bw {

class Object;
class ObjectList;

/// The world manager's index of solid objects: a grid of buckets of cells laid over the
/// boundary, each holding the objects whose world boxes reach it, so that a collision test
/// looks only at the objects near the box it tests. Coordinates outside the boundary fall
/// into the edge buckets. The world manager keeps it in step with every object's position,
/// box and solidness, and with its list of objects.
class SpatialGrid {
 public:
  SpatialGrid();

  /// Lays the buckets over the boundary and files the objects again.
  void setBoundary(Box boundary);

  /// Adds an object that has just joined the world, last in list order.
  void insert(Object *object);
  /// Forgets an object that is leaving the world.
  void remove(Object *object);
  /// Files the object again after a change of its position, box or solidness.
  void update(Object *object);
  /// Forgets every object and files the objects again in the list's order (after the world
  /// took another order, or objects changed behind its back).
  void refile(const ObjectList &objects);

  /// Appends to result, in list order, the solid objects other than object whose world
  /// boxes intersect box: what a walk over the world's list would find.
  void findCollisions(const Object *object, Box box, ObjectList &result) const;

 private:
  /// A box's cells as ranges from the smaller to the larger end, negative extents included.
  struct Extent {
    int64_t min_x;
    int64_t max_x;
    int64_t min_y;
    int64_t max_y;
  };

  /// An object in the world.
  struct Entry {
    Object *object;  ///< null while the slot is free
    uint64_t order;  ///< when it joined the world: list order is ascending order
    bool filed;      ///< whether it sits in buckets (solid objects only)
    int right;       ///< the last bucket column and row it sits in
    int bottom;
  };

  /// What a test reads of each object it meets, kept apart and small: the first bucket it
  /// sits in and its world box, clamped to int (which keeps every overlap an overlap).
  struct Spot {
    int left;
    int top;
    int min_x;
    int max_x;
    int min_y;
    int max_y;
  };

  static Extent extentOf(Box box);
  int columnOf(int64_t x) const;
  int rowOf(int64_t y) const;
  std::vector<int> &bucket(int column, int row);
  void file(int slot);
  void unfile(int slot);
  /// The object's slot, or -1 when it is not in the grid.
  int slotOf(const Object *object) const;

  std::vector<Entry> entries;
  std::vector<Spot> spots;  ///< by slot, as entries
  std::vector<int> free_slots;
  std::vector<std::vector<int>> buckets;  ///< slots, row after row of buckets
  int64_t origin_x;
  int64_t origin_y;
  int64_t bucket_width;
  int64_t bucket_height;
  int columns;
  int rows;
  uint64_t next_order;
  /// The slots a test found, kept between tests so that testing allocates nothing.
  mutable std::vector<int> found;
};

}  // namespace bw

#endif
