#ifndef BW_PORT_MAPPER_H
#define BW_PORT_MAPPER_H

#include <memory>
#include <string>
#include <vector>

#include "NetAddress.h"
#include "PortMappingBackend.h"

namespace bw {

/// Asks the home router to forward a UDP port to this machine, so that the other side can
/// reach the game's socket from outside: over UPnP IGD first, then NAT-PMP. What a router
/// answers is hostile: an external address that is zero or private (a router behind another)
/// or a port 0 is refused, and the next way is tried. Each step logs one line. It blocks:
/// about two seconds when no router answers, longer only while one that answered is slow
/// (each of its replies is awaited at most as long as the libraries allow). It shares
/// nothing with other mappers, so it may run on a thread of its own.
class PortMapper {
 public:
  /// Over UPnP, then NAT-PMP to the default gateway; mappings are described so on the
  /// router's page (plain text).
  explicit PortMapper(const std::string &description);
  /// Over the given ways, tried in order.
  explicit PortMapper(std::vector<std::unique_ptr<PortMappingBackend>> backends);
  /// Withdraws the mapping held, if any.
  ~PortMapper();
  PortMapper(const PortMapper &) = delete;
  PortMapper &operator=(const PortMapper &) = delete;

  /// Asks for UDP internal_port (1 to 65535) to be forwarded, withdrawing any mapping held
  /// first: 0 with the router's external address and port in external, or -1 when no router
  /// granted a usable one.
  int map(int internal_port, NetAddress &external);
  /// Withdraws the mapping held, if any.
  void unmap();
  /// Whether a mapping is held.
  bool isMapped() const;

 private:
  /// Asks the router to withdraw the mapping the backend holds, logging how it went.
  void release(PortMappingBackend &backend, int internal_port);

  std::vector<std::unique_ptr<PortMappingBackend>> backends;
  /// The backend whose mapping is held, and its internal port; nullptr when none.
  PortMappingBackend *mapped_by;
  int mapped_port;
};

}  // namespace bw

#endif
