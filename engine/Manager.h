#ifndef BW_MANAGER_H
#define BW_MANAGER_H

#include <string>

namespace bw {

class Event;

const std::string UNDEFINED_MANAGER = "bw::undefined";

/// Base of the engine's process-wide managers: a type name and a started flag.
class Manager {
 public:
  Manager();
  virtual ~Manager();

  Manager(const Manager &) = delete;
  Manager &operator=(const Manager &) = delete;

  /// Marks the manager started; returns 0, or -1 when a subclass fails to start.
  virtual int startUp();
  /// Marks the manager stopped.
  virtual void shutDown();

  /// Whether startUp succeeded and shutDown has not been called since.
  bool isStarted() const;
  /// Names the manager, for the log.
  void setType(std::string type);
  /// The manager's name.
  std::string getType() const;

  /// Sends the event to every object in the world (a snapshot of the list); returns how many got
  /// it.
  int onEvent(const Event *event) const;

 private:
  std::string type;
  bool is_started;
};

}  // namespace bw

#endif
