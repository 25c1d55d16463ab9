#ifndef BW_DATAGRAM_FILTER_H
#define BW_DATAGRAM_FILTER_H

#include <cstddef>
#include <cstdint>

#include "NetAddress.h"

namespace bw {

/// What sees each datagram the game's socket receives before the network library does: a
/// hole punch's probes, a relay's wrapping. Everything it is given is hostile until checked.
class DatagramFilter {
 public:
  DatagramFilter() = default;
  virtual ~DatagramFilter() = default;
  DatagramFilter(const DatagramFilter &) = delete;
  DatagramFilter &operator=(const DatagramFilter &) = delete;

  /// A datagram from `from`: true when it is the filter's own and is consumed. Otherwise it may
  /// rewrite from, data and size (to bytes it owns until the next call, or within the datagram)
  /// to hand the library what the datagram carried, and returns false.
  virtual bool filter(NetAddress &from, const uint8_t *&data, size_t &size) = 0;
  /// Runs before and after each service of the link, and after each flush: timers,
  /// retransmissions, forwarding.
  virtual void pump() = 0;
};

}  // namespace bw

#endif
