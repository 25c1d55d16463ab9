#ifndef BW_EVENT_STEP_H
#define BW_EVENT_STEP_H

#include "Event.h"

namespace bw {

const std::string STEP_EVENT = "bw::step";

/// Sent to every object once per frame, carrying the frame number.
class EventStep : public Event {
 public:
  EventStep();
  explicit EventStep(int step_count);

  void setStepCount(int step_count);
  int getStepCount() const;

 private:
  int step_count;
};

}  // namespace bw

#endif
