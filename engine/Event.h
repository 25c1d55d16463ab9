#ifndef BW_EVENT_H
#define BW_EVENT_H

#include <string>

namespace bw {

const std::string UNDEFINED_EVENT = "bw::undefined";

/// Base of every event; handlers recognise an event by its type string.
class Event {
 public:
  Event();
  virtual ~Event();

  /// Names the event's kind.
  void setType(std::string type);
  /// The event's kind, such as KEYBOARD_EVENT.
  std::string getType() const;

 private:
  std::string type;
};

}  // namespace bw

#endif
