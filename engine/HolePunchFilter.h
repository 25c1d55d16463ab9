#ifndef BW_HOLE_PUNCH_FILTER_H
#define BW_HOLE_PUNCH_FILTER_H

#include <cstddef>
#include <cstdint>

#include "DatagramFilter.h"
#include "HolePunch.h"
#include "NetAddress.h"
#include "TimeSource.h"

namespace bw {

/// Runs a hole punch on the game's socket (EnetLink::addDatagramFilter): the punch's probes
/// and answers are taken out of what the socket receives, everything else passes on
/// untouched, and the probes go out as the link is serviced. The punch and the clock must
/// outlive the filter.
class HolePunchFilter : public DatagramFilter {
 public:
  /// Runs the punch with the time the clock tells.
  HolePunchFilter(HolePunch &punch, const TimeSource &clock);

  bool filter(NetAddress &from, const uint8_t *&data, size_t &size) override;
  void pump() override;

 private:
  HolePunch &punch;
  const TimeSource &clock;
};

}  // namespace bw

#endif
