#ifndef BW_DROP_COUNTER_H
#define BW_DROP_COUNTER_H

#include <cstdint>
#include <string>

namespace bw {

/// Counts what a reader of outside bytes drops, and logs the line of the first few only, so
/// that a flood of them cannot fill the log.
class DropCounter {
 public:
  /// Lines logged at most.
  static constexpr int64_t LOGGED = 10;

  /// Counts one dropped thing, logging its line while fewer than LOGGED were logged.
  void drop(const std::string &line);
  /// How many were dropped.
  int64_t getCount() const;
  /// Starts counting again from none.
  void reset();

 private:
  int64_t count = 0;
};

}  // namespace bw

#endif
