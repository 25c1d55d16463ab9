#ifndef BW_EVENT_OUT_H
#define BW_EVENT_OUT_H

#include "Event.h"

namespace bw {

const std::string OUT_EVENT = "bw::out";

/// Sent to an object that has just moved off the screen area.
class EventOut : public Event {
 public:
  EventOut();
};

}  // namespace bw

#endif
