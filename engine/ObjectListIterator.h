#ifndef BW_OBJECT_LIST_ITERATOR_H
#define BW_OBJECT_LIST_ITERATOR_H

namespace bw {

class Object;
class ObjectList;

/// Walks a list by index, reading its count at every step (so it sees appended entries).
class ObjectListIterator {
 public:
  ObjectListIterator();
  explicit ObjectListIterator(const ObjectList *list);

  void first();
  void next();
  bool isDone() const;
  /// The current entry, or null past the end.
  Object *currentObject() const;

 private:
  const ObjectList *list;
  int index;
};

}  // namespace bw

#endif
