/*
 * Carries the two objects of a contact and its position, held as plain values that the setters
 * replace one at a time. The default constructor delegates, so both ways of building end in the
 * same setType.
 */
#include "EventCollision.h"

namespace bw {

EventCollision::EventCollision() : EventCollision(nullptr, nullptr, Position()) {}

EventCollision::EventCollision(Object *new_object1, Object *new_object2, Position new_position)
    : position(new_position), object1(new_object1), object2(new_object2) {
  setType(COLLISION_EVENT);
}

// Only the pointer is stored; the event does not own or delete the object.
void EventCollision::setObject1(Object *object) { object1 = object; }

Object *EventCollision::getObject1() const { return object1; }

void EventCollision::setObject2(Object *object) { object2 = object; }

Object *EventCollision::getObject2() const { return object2; }

void EventCollision::setPosition(Position new_position) { position = new_position; }

Position EventCollision::getPosition() const { return position; }

}  // namespace bw
