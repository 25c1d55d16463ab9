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
  EventCollision(Object *object1, Object *object2, Position position);

  void setObject1(Object *object);
  Object *getObject1() const;
  void setObject2(Object *object);
  Object *getObject2() const;
  void setPosition(Position position);
  Position getPosition() const;

 private:
  Position position;
  Object *object1;
  Object *object2;
};

}  // namespace bw

#endif
