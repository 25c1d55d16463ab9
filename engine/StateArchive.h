#ifndef BW_STATE_ARCHIVE_H
#define BW_STATE_ARCHIVE_H

#include <cstddef>
#include <string>

#include "Box.h"
#include "Position.h"

namespace bw {

class Object;
class Sprite;

/// One walk over a piece of state, value by value, that hashes it, saves it or restores it:
/// a class describes its state once (Object::describeState) and every archive follows that
/// description, so the hash, the save and the restore cannot drift apart.
class StateArchive {
 public:
  virtual ~StateArchive() = default;

  /// A whole number.
  virtual void value(int &number) = 0;
  /// A float, by its bits.
  virtual void value(float &number) = 0;
  /// A yes or no.
  virtual void value(bool &flag) = 0;
  /// A text, with its length.
  virtual void value(std::string &text) = 0;
  /// size raw bytes, hashed and saved as they are.
  virtual void bytes(void *data, size_t size) = 0;
  /// The sprite shown, by its label (empty for none); restored from the resource manager.
  virtual void sprite(Sprite *&sprite) = 0;
  /// A pointer to an object in the world (or null), saved as its id and linked again on
  /// restore. Never hashed: the object it points to hashes itself.
  virtual void link(Object *&object) = 0;
  /// Whether the walk writes into the state (a restore) rather than reading it.
  virtual bool isRestoring() const = 0;
  /// Whether the walk is a snapshot's (save or restore) rather than the state hash's: what
  /// only a snapshot holds is described under this test, so that the hash stays as it is.
  virtual bool isSnapshot() const = 0;
  /// Refuses the state being restored (a value out of its range); ignored by other walks.
  virtual void fail(const std::string &reason) = 0;

  /// An enumeration whose values run from 0 to last, as its int value; a restore refuses
  /// any other.
  template <class Enum>
  void enumeration(Enum &choice, Enum last) {
    int number = static_cast<int>(choice);
    value(number);
    if (!isRestoring()) return;
    if (number < 0 || number > static_cast<int>(last)) {
      fail("a choice out of its range");
      return;
    }
    choice = static_cast<Enum>(number);
  }

  /// A typed link; a restore refuses an id that names an object of another class.
  template <class Kind>
  void object(Kind *&pointer) {
    Object *target = pointer;
    link(target);
    if (!isRestoring()) return;
    Kind *kind = dynamic_cast<Kind *>(target);
    if (target != nullptr && kind == nullptr) {
      fail("a link names an object of another class");
      return;
    }
    pointer = kind;
  }

  /// A position, column then row.
  void value(Position &position);
  /// A box: corner column and row, then width and height.
  void value(Box &box);
};

}  // namespace bw

#endif
