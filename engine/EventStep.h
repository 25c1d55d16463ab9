#ifndef BW_EVENT_STEP_H
#define BW_EVENT_STEP_H

#include "Event.h"

namespace bw {

const std::string STEP_EVENT = "bw::step";

/// Sent to every object once per frame, carrying the frame number.
class EventStep : public Event {
 public:
  EventStep();
  /// The step event of frame step_count.
  explicit EventStep(int step_count);

  /// Sets the frame's number.
  void setStepCount(int step_count);
  /// The frame's number, counted from the start of the loop.
  int getStepCount() const;

 private:
  int step_count;
};

}  // namespace bw

#endif
