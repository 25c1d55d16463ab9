/*
 * Steps through a list it does not own, which must outlive it. Removing the current entry moves
 * its successor into the same index, so a following next() skips that one.
 */
#include "ObjectListIterator.h"

#include "ObjectList.h"

namespace bw {

ObjectListIterator::ObjectListIterator() : list(nullptr), index(0) {}

ObjectListIterator::ObjectListIterator(const ObjectList *new_list) : list(new_list), index(0) {}

void ObjectListIterator::first() { index = 0; }

void ObjectListIterator::next() {
  if (!isDone()) index++;
}

bool ObjectListIterator::isDone() const { return list == nullptr || index >= list->count; }

Object *ObjectListIterator::currentObject() const {
  if (isDone()) return nullptr;
  return list->objects[index];
}

}  // namespace bw
