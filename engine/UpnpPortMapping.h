#ifndef BW_UPNP_PORT_MAPPING_H
#define BW_UPNP_PORT_MAPPING_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "PortMappingBackend.h"

namespace bw {

/// Asks the home router for a UDP port mapping over UPnP IGD (miniupnpc): finds the router,
/// asks its external address, then maps the internal port to the same external port, or to
/// the next few while the router says they are taken. Each request blocks at most as long as
/// the library's timeouts allow (a few seconds each). The read* functions turn the library's
/// answers, hostile until checked, into what the mapping comes to.
class UpnpPortMapping : public PortMappingBackend {
 public:
  /// How long the router is looked for.
  static constexpr int DISCOVERY_MS = 1000;
  /// The lease asked for; the router may end the mapping after it.
  static constexpr int LEASE_S = 3600;
  /// External ports asked for at most.
  static constexpr int MAX_PORT_TRIES = 3;
  /// The router's answer for an external port that is mapped already.
  static constexpr int CONFLICT = 718;

  /// Mappings are described so on the router's page (plain text).
  explicit UpnpPortMapping(std::string description);

  const char *getName() const override;
  Answer requestMapping(uint16_t internal_port) override;
  int releaseMapping(std::string &reason) override;

  /// Whether UPNP_GetValidIGD's result is a connected router; when not, fills answer.
  static bool readRouter(int result, Answer &answer);
  /// Reads UPNP_GetExternalIPAddress's result and the address it wrote (at most capacity
  /// bytes, which need not end in a zero) into ip; when it cannot, fills answer.
  static bool readExternalAddress(int result, const char *text, size_t capacity, uint32_t &ip,
                                  Answer &answer);
  /// What UPNP_AddPortMapping's result for the external port comes to.
  static Answer readMapping(int result, uint32_t ip, uint16_t external_port);
  /// A UPnP error as "718 ConflictInMappingEntry": the code, and the library's words for it.
  static std::string describeError(int code);

 private:
  std::string description;
  /// Where the router's mappings are asked for, and its service, while a mapping is held.
  std::string control_url;
  std::string service_type;
  /// The external port of the mapping held; 0 when none is.
  uint16_t mapped_port;
};

}  // namespace bw

#endif
