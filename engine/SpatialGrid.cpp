/*
 * Finds the solid objects near a box without walking the whole world. An object's slot, kept in
 * its grid_slot, is its index in both entries and spots, and the buckets hold slots. insert and
 * update work out which buckets a solid object's world box reaches and list its slot there;
 * findCollisions reads the buckets its query reaches, tests the candidates exactly and sorts them
 * into joining order. An object's change must reach update before the next test, since buckets and
 * spots describe its box as last seen.
 */
#include "SpatialGrid.h"

#include <algorithm>

#include "Object.h"
#include "ObjectList.h"
#include "ObjectListIterator.h"
#include "utility.h"

namespace bw {

namespace {

// Cells per bucket on each axis: a test of a single cell looks at only a few objects.
const int64_t BUCKET_CELLS = 8;
// A larger boundary gets larger buckets rather than more of them.
const int64_t MAX_BUCKETS_PER_AXIS = 256;
// Objects a bucket has room for before it first grows.
const std::size_t BUCKET_ROOM = 8;

// Rounding up keeps an axis within 256 buckets: 160 cells give a spread of 1 and so buckets of 8,
// while 4096 cells give buckets of 16.
int64_t bucketSize(int64_t cells) {
  const int64_t spread = (cells + MAX_BUCKETS_PER_AXIS - 1) / MAX_BUCKETS_PER_AXIS;
  return std::max(BUCKET_CELLS, spread);
}

}  // namespace

SpatialGrid::SpatialGrid()
    : origin_x(0),
      origin_y(0),
      bucket_width(BUCKET_CELLS),
      bucket_height(BUCKET_CELLS),
      columns(1),
      rows(1),
      next_order(0) {
  entries.reserve(OBJECT_LIST_CAPACITY);
  spots.reserve(OBJECT_LIST_CAPACITY);
  free_slots.reserve(OBJECT_LIST_CAPACITY);
  found.reserve(OBJECT_LIST_CAPACITY);
  // One bucket from the start gives columnOf and rowOf a valid index before setBoundary is called.
  buckets.resize(1);
}

void SpatialGrid::setBoundary(Box boundary) {
  // The old buckets are about to go. An entry still marked as filed could pass update's
  // unchanged-range test and be missing from the new ones.
  for (Entry &entry : entries) entry.filed = false;

  const Extent area = extentOf(boundary);
  // Both ends of an extent count, so a box 160 wide spans 161 cells and gets 21 columns of 8.
  const int64_t width = area.max_x - area.min_x + 1;
  const int64_t height = area.max_y - area.min_y + 1;
  origin_x = area.min_x;
  origin_y = area.min_y;
  bucket_width = bucketSize(width);
  bucket_height = bucketSize(height);
  columns = static_cast<int>((width + bucket_width - 1) / bucket_width);
  rows = static_cast<int>((height + bucket_height - 1) / bucket_height);
  buckets.assign(static_cast<std::size_t>(columns) * rows, std::vector<int>());
  for (std::vector<int> &slots : buckets) slots.reserve(BUCKET_ROOM);

  for (std::size_t slot = 0; slot < entries.size(); slot++) {
    if (entries[slot].object != nullptr) update(entries[slot].object);
  }
}

void SpatialGrid::insert(Object *object) {
  int slot;
  if (free_slots.empty()) {
    slot = static_cast<int>(entries.size());
    entries.emplace_back();
    spots.emplace_back();
  } else {
    slot = free_slots.back();
    free_slots.pop_back();
  }
  Entry &entry = entries[slot];
  entry.object = object;
  entry.order = next_order++;
  entry.filed = false;
  object->grid_slot = slot;
  update(object);
}

void SpatialGrid::remove(Object *object) {
  const int slot = slotOf(object);
  if (slot < 0) return;
  // Comes before the slot is freed, so that no bucket leads to an entry with a null object.
  if (entries[slot].filed) unfile(slot);
  entries[slot].object = nullptr;
  object->grid_slot = -1;
  free_slots.push_back(slot);
}

void SpatialGrid::update(Object *object) {
  const int slot = slotOf(object);
  if (slot < 0) return;
  Entry &entry = entries[slot];
  // An object that is no longer solid leaves the buckets but keeps its slot and order, and so its
  // place in later results.
  if (!object->isSolid()) {
    if (entry.filed) unfile(slot);
    return;
  }
  const Extent extent = extentOf(getWorldBox(object));
  const int left = columnOf(extent.min_x);
  const int right = columnOf(extent.max_x);
  const int top = rowOf(extent.min_y);
  const int bottom = rowOf(extent.max_y);
  // Refreshed even when the buckets stay the same, because findCollisions rejects candidates by
  // these numbers.
  Spot &spot = spots[slot];
  spot.min_x = clampToInt(extent.min_x);
  spot.max_x = clampToInt(extent.max_x);
  spot.min_y = clampToInt(extent.min_y);
  spot.max_y = clampToInt(extent.max_y);
  // Most moves stay within the same buckets.
  if (entry.filed && spot.left == left && entry.right == right && spot.top == top &&
      entry.bottom == bottom) {
    return;
  }
  // Must run before the new ranges are stored, as unfile walks the old ones.
  if (entry.filed) unfile(slot);
  spot.left = left;
  spot.top = top;
  entry.right = right;
  entry.bottom = bottom;
  file(slot);
}

void SpatialGrid::refile(const ObjectList &objects) {
  // Writes to the objects being forgotten, so they must still exist.
  for (const Entry &entry : entries) {
    if (entry.object != nullptr) entry.object->grid_slot = -1;
  }
  entries.clear();
  spots.clear();
  free_slots.clear();
  for (std::vector<int> &slots : buckets) slots.clear();
  next_order = 0;
  for (ObjectListIterator it(&objects); !it.isDone(); it.next()) insert(it.currentObject());
}

void SpatialGrid::findCollisions(const Object *object, Box box, ObjectList &result) const {
  const Extent query = extentOf(box);
  const int left = columnOf(query.min_x);
  const int right = columnOf(query.max_x);
  const int top = rowOf(query.min_y);
  const int bottom = rowOf(query.max_y);
  const int min_x = clampToInt(query.min_x);
  const int max_x = clampToInt(query.max_x);
  const int min_y = clampToInt(query.min_y);
  const int max_y = clampToInt(query.max_y);

  found.clear();
  for (int row = top; row <= bottom; row++) {
    for (int column = left; column <= right; column++) {
      for (int slot : buckets[static_cast<std::size_t>(row) * columns + column]) {
        // With the object in columns 2 to 4 and the query in 3 to 5, only column 3 passes: the
        // larger of the two left ends.
        const Spot &spot = spots[slot];
        // An object in several of these buckets is looked at in the first one only.
        if (column != std::max(spot.left, left) || row != std::max(spot.top, top)) continue;
        if (spot.max_x < min_x || spot.min_x > max_x || spot.max_y < min_y || spot.min_y > max_y) {
          continue;
        }
        // The exact test of the list walk: boxes that it says meet always share a cell.
        const Object *candidate = entries[slot].object;
        if (candidate == object || !candidate->isSolid()) continue;
        if (!boxIntersectsBox(getWorldBox(candidate), box)) continue;
        found.push_back(slot);
      }
    }
  }

  // Buckets yield slots in no useful order; the order numbers are unique, so this sort has one
  // possible outcome.
  std::sort(found.begin(), found.end(),
            [this](int a, int b) { return entries[a].order < entries[b].order; });
  for (int slot : found) result.insert(entries[slot].object);
}

SpatialGrid::Extent SpatialGrid::extentOf(Box box) {
  // The sums are 64-bit so that a far corner cannot overflow int. Corner 10 with width -3 gives 7
  // to 10.
  const int64_t x = box.getCorner().getX();
  const int64_t y = box.getCorner().getY();
  const int64_t far_x = x + box.getHorizontal();
  const int64_t far_y = y + box.getVertical();
  return Extent{std::min(x, far_x), std::max(x, far_x), std::min(y, far_y), std::max(y, far_y)};
}

int SpatialGrid::columnOf(int64_t x) const {
  // Keeps the index from going negative. With origin 0, buckets of 8 and 21 columns, 17 gives
  // column 2, and 500 gives 62, held to 20.
  if (x <= origin_x) return 0;
  return static_cast<int>(std::min<int64_t>((x - origin_x) / bucket_width, columns - 1));
}

int SpatialGrid::rowOf(int64_t y) const {
  if (y <= origin_y) return 0;
  return static_cast<int>(std::min<int64_t>((y - origin_y) / bucket_height, rows - 1));
}

std::vector<int> &SpatialGrid::bucket(int column, int row) {
  return buckets[static_cast<std::size_t>(row) * columns + column];
}

void SpatialGrid::file(int slot) {
  Entry &entry = entries[slot];
  for (int row = spots[slot].top; row <= entry.bottom; row++) {
    for (int column = spots[slot].left; column <= entry.right; column++) {
      bucket(column, row).push_back(slot);
    }
  }
  entry.filed = true;
}

void SpatialGrid::unfile(int slot) {
  Entry &entry = entries[slot];
  for (int row = spots[slot].top; row <= entry.bottom; row++) {
    for (int column = spots[slot].left; column <= entry.right; column++) {
      std::vector<int> &slots = bucket(column, row);
      // The last slot fills the gap, which is cheap and changes only the order within the bucket.
      const auto at = std::find(slots.begin(), slots.end(), slot);
      if (at == slots.end()) continue;
      *at = slots.back();
      slots.pop_back();
    }
  }
  entry.filed = false;
}

// The entry must point back to the object, so a stale grid_slot gives -1 rather than another
// object's slot.
int SpatialGrid::slotOf(const Object *object) const {
  const int slot = object->grid_slot;
  if (slot < 0 || slot >= static_cast<int>(entries.size())) return -1;
  return entries[slot].object == object ? slot : -1;
}

}  // namespace bw
