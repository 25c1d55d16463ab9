/*
 * Keeps an event's type string, which stays UNDEFINED_EVENT until setType replaces it.
 */
#include "Event.h"

#include <utility>

namespace bw {

Event::Event() : type(UNDEFINED_EVENT) {}

Event::~Event() {}

void Event::setType(std::string new_type) { type = std::move(new_type); }

std::string Event::getType() const { return type; }

}  // namespace bw
