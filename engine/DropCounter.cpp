/*
 * One count both tallies drops and gates logging, so resetting it allows logging again.
 */
#include "DropCounter.h"

#include "LogManager.h"

namespace bw {

// Tests the count before incrementing: the tenth line is logged, the eleventh only counted.
void DropCounter::drop(const std::string &line) {
  if (count++ < LOGGED) LogManager::getInstance().writeLog("%s", line.c_str());
}

int64_t DropCounter::getCount() const { return count; }

void DropCounter::reset() { count = 0; }

}  // namespace bw
