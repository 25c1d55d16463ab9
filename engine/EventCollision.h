#ifndef BW_EVENT_COLLISION_H
#define BW_EVENT_COLLISION_H

#include "Event.h"
#include "Position.h"

namespace bw {

const std::string COLLISION_EVENT = "bw::collision";

class Object;

/// Sent to both objects of a contact; object1 is the mover, position its destination.
class EventCollision : public Event {
 public:
  EventCollision();
  /// Object 1 moved into object 2 at position.
  EventCollision(Object *object1, Object *object2, Position position);

  /// Sets the object that moved.
  void setObject1(Object *object);
  /// The object that moved.
  Object *getObject1() const;
  /// Sets the object it moved into.
  void setObject2(Object *object);
  /// The object it moved into.
  Object *getObject2() const;
  /// Sets where they met.
  void setPosition(Position position);
  /// Where they met: the place object 1 moved to.
  Position getPosition() const;

 private:
  Position position;
  Object *object1;
  Object *object2;
};

}  // namespace bw

#endif
