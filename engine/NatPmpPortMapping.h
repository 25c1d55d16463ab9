#ifndef BW_NAT_PMP_PORT_MAPPING_H
#define BW_NAT_PMP_PORT_MAPPING_H

#include <cstdint>
#include <string>

#include "PortMappingBackend.h"

namespace bw {

/// Asks the home router for a UDP port mapping over NAT-PMP (libnatpmp): its external address,
/// then the internal port mapped to the same external port if the router agrees, waiting for
/// both answers at most WAIT_MS in all. The read* functions turn what the library read of
/// the router's answers, hostile until checked, into what the mapping comes to.
class NatPmpPortMapping : public PortMappingBackend {
 public:
  /// How long one request for a mapping (or its withdrawal) waits for the router in all.
  static constexpr int64_t WAIT_MS = 1000;
  /// The lease asked for; the router may end the mapping after it.
  static constexpr uint32_t LEASE_S = 3600;
  /// The result of a request that no answer came to in time.
  static constexpr int NO_ANSWER = 1;

  /// What the library read of one answer of the router.
  struct Reply {
    /// The library's result: 0, one of its NATPMP_ERR_ codes, or NO_ANSWER.
    int result = NO_ANSWER;
    /// What was answered: NATPMP_RESPTYPE_PUBLICADDRESS or _UDPPORTMAPPING.
    uint16_t type = 0;
    /// The external address (host byte order), in an answer about it.
    uint32_t public_ip = 0;
    /// The ports and lease, in an answer about a mapping.
    uint16_t private_port = 0;
    uint16_t mapped_port = 0;
    uint32_t lifetime = 0;
  };

  /// Asks the default gateway, or the router at `gateway` (IPv4, host byte order) when it is
  /// not 0.
  explicit NatPmpPortMapping(uint32_t gateway = 0);

  const char *getName() const override;
  Answer requestMapping(uint16_t internal_port) override;
  int releaseMapping(std::string &reason) override;

  /// Reads the answer to the request for the external address into ip; when it cannot, fills
  /// answer.
  static bool readPublicAddress(const Reply &reply, uint32_t &ip, Answer &answer);
  /// What the answer to the request for a mapping of internal_port comes to, with the external
  /// address read before.
  static Answer readMapping(const Reply &reply, uint32_t ip, uint16_t internal_port);
  /// The library's result in words.
  static std::string describeError(int result);

 private:
  uint32_t gateway;
  /// The internal port whose mapping is held; 0 when none is.
  uint16_t mapped_port;
};

}  // namespace bw

#endif
