#include "EventView.h"

#include <utility>

namespace bw {

EventView::EventView() : EventView(VIEW_EVENT, 0, false) {}

EventView::EventView(std::string tag, int value, bool delta)
    : tag(std::move(tag)), value(value), delta(delta) {
  setType(VIEW_EVENT);
}

void EventView::setTag(std::string tag) {
  this->tag = std::move(tag);
}

std::string EventView::getTag() const {
  return tag;
}

void EventView::setValue(int value) {
  this->value = value;
}

int EventView::getValue() const {
  return value;
}

void EventView::setDelta(bool delta) {
  this->delta = delta;
}

bool EventView::getDelta() const {
  return delta;
}

}  // namespace bw
