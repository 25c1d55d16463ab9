#ifndef BW_EVENT_VIEW_H
#define BW_EVENT_VIEW_H

#include "Event.h"

namespace bw {

const std::string VIEW_EVENT = "bw::view";

/// Sets (or, with delta, adds to) the value of the view objects labelled tag.
class EventView : public Event {
 public:
  EventView();
  EventView(std::string tag, int value, bool delta);

  void setTag(std::string tag);
  std::string getTag() const;
  void setValue(int value);
  int getValue() const;
  void setDelta(bool delta);
  bool getDelta() const;

 private:
  std::string tag;
  int value;
  bool delta;
};

}  // namespace bw

#endif
