#ifndef BW_OBJECT_LIST_ITERATOR_H
#define BW_OBJECT_LIST_ITERATOR_H

namespace bw {

class Object;
class ObjectList;

/// Walks a list by index, reading its count at every step (so it sees appended entries).
class ObjectListIterator {
 public:
  ObjectListIterator();
  /// An iterator over list, at its first object.
  explicit ObjectListIterator(const ObjectList *list);

  /// Goes back to the first object.
  void first();
  /// Goes to the next object.
  void next();
  /// Whether it is past the last object.
  bool isDone() const;
  /// The current entry, or null past the end.
  Object *currentObject() const;

 private:
  const ObjectList *list;
  int index;
};

}  // namespace bw

#endif
