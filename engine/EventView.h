#ifndef BW_EVENT_VIEW_H
#define BW_EVENT_VIEW_H

#include "Event.h"

namespace bw {

const std::string VIEW_EVENT = "bw::view";

/// Sets (or, with delta, adds to) the value of the view objects labelled tag.
class EventView : public Event {
 public:
  EventView();
  /// For the view objects labelled tag: a new value, or with delta an amount to add.
  EventView(std::string tag, int value, bool delta);

  /// Sets the label of the view objects it is for.
  void setTag(std::string tag);
  /// The label of the view objects it is for.
  std::string getTag() const;
  /// Sets the value or amount.
  void setValue(int value);
  /// The new value, or with delta the amount to add.
  int getValue() const;
  /// Sets whether the value is added rather than set.
  void setDelta(bool delta);
  /// Whether the value is added rather than set.
  bool getDelta() const;

 private:
  std::string tag;
  int value;
  bool delta;
};

}  // namespace bw

#endif
