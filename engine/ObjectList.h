#ifndef BW_OBJECT_LIST_H
#define BW_OBJECT_LIST_H

namespace bw {

class Object;

const int OBJECT_LIST_CAPACITY = 5000;

/// A fixed array of object pointers in insertion order; copying it takes a snapshot.
/// The list owns none of the objects.
class ObjectList {
 public:
  ObjectList();
  /// Copies only the entries in use: a snapshot costs as much as the list is long.
  ObjectList(const ObjectList &other);
  /// Holds the same objects as other.
  ObjectList &operator=(const ObjectList &other);

  /// Appends; -1 when full.
  int insert(Object *object);
  /// Removes the first occurrence, keeping the others in order; -1 when absent.
  int remove(Object *object);
  /// Holds no object.
  void clear();
  /// The objects held.
  int getCount() const;
  /// Whether it holds no object.
  bool isEmpty() const;
  /// Whether it can hold no more.
  bool isFull() const;

 private:
  friend class ObjectListIterator;

  int count;
  Object *objects[OBJECT_LIST_CAPACITY];
};

}  // namespace bw

#endif
