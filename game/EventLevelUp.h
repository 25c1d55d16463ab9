#ifndef EVENT_LEVEL_UP_H
#define EVENT_LEVEL_UP_H

#include <string>

#include "Event.h"

const std::string LEVEL_UP_EVENT = "EventLevelUp";

/// Sent by a finishing stage to every object: the stage's actors leave the world.
class EventLevelUp : public bw::Event {
 public:
  EventLevelUp();
};

#endif
