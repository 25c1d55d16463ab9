#ifndef BW_PORT_MAPPING_BACKEND_H
#define BW_PORT_MAPPING_BACKEND_H

#include <cstdint>
#include <string>
#include <utility>

#include "NetAddress.h"

namespace bw {

/// One way of asking the home router to forward a UDP port to this machine (UPnP IGD,
/// NAT-PMP). PortMapper tries them in turn and checks what each says the router granted.
class PortMappingBackend {
 public:
  /// What the router said to a request for a mapping.
  struct Answer {
    /// What came of the request.
    enum Kind {
      NO_ROUTER,  ///< nothing that speaks the protocol answered
      REFUSED,    ///< a router answered, but gave no mapping
      GRANTED,    ///< the router says it forwards `external` to the port
    };
    /// What came of the request.
    Kind kind = NO_ROUTER;
    /// The router's external address and the port it forwards, as it said them, when granted.
    NetAddress external;
    /// Why not, in the router's words where it gave any; may be empty when no router answered.
    std::string reason;

    /// A router's refusal, for this reason.
    static Answer refused(std::string why) {
      Answer answer;
      answer.kind = REFUSED;
      answer.reason = std::move(why);
      return answer;
    }
  };

  PortMappingBackend() = default;
  virtual ~PortMappingBackend() = default;
  PortMappingBackend(const PortMappingBackend &) = delete;
  PortMappingBackend &operator=(const PortMappingBackend &) = delete;

  /// The protocol's name in log lines: "UPnP", "NAT-PMP".
  virtual const char *getName() const = 0;
  /// Asks for UDP internal_port of this machine to be forwarded, blocking for a bounded time.
  virtual Answer requestMapping(uint16_t internal_port) = 0;
  /// Withdraws the mapping last granted, if any; -1, with the reason, when the router does
  /// not confirm it.
  virtual int releaseMapping(std::string &reason) = 0;
};

}  // namespace bw

#endif
