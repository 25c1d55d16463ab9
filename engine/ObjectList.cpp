/*
 * Keeps object pointers packed at the front of a fixed array, where count marks the end of the
 * valid entries; slots past it may be uninitialised or stale and must not be read.
 */
#include "ObjectList.h"

#include <algorithm>

namespace bw {

ObjectList::ObjectList() : count(0) {}

ObjectList::ObjectList(const ObjectList &other) : count(other.count) {
  std::copy(other.objects, other.objects + other.count, objects);
}

ObjectList &ObjectList::operator=(const ObjectList &other) {
  // std::copy onto its own range is undefined.
  if (this == &other) return *this;
  count = other.count;
  std::copy(other.objects, other.objects + other.count, objects);
  return *this;
}

int ObjectList::insert(Object *object) {
  if (isFull()) return -1;
  objects[count++] = object;
  return 0;
}

int ObjectList::remove(Object *object) {
  for (int i = 0; i < count; i++) {
    if (objects[i] != object) continue;
    // Closes the gap by moving the later entries down one, so removal takes time in proportion to
    // the length of the list.
    for (int j = i; j < count - 1; j++) objects[j] = objects[j + 1];
    count--;
    return 0;
  }
  return -1;
}

void ObjectList::clear() { count = 0; }

int ObjectList::getCount() const { return count; }

bool ObjectList::isEmpty() const { return count == 0; }

bool ObjectList::isFull() const { return count == OBJECT_LIST_CAPACITY; }

}  // namespace bw
