/*
 * Gets a UDP port forwarded by asking a list of backends in order and keeping the first grant
 * whose external address passes a check. A backend that finds no router, is refused or reports an
 * unusable address just hands the turn to the next. The winner is remembered as a plain pointer
 * into the owned list, and a null pointer there is what "no mapping held" means to the other
 * methods. Withdrawing goes through one helper that logs the outcome and leaves that state alone.
 */
#include "PortMapper.h"

#include <utility>

#include "LogManager.h"
#include "NatPmpPortMapping.h"
#include "UpnpPortMapping.h"

namespace bw {

namespace {

std::vector<std::unique_ptr<PortMappingBackend>> routerBackends(const std::string &description) {
  std::vector<std::unique_ptr<PortMappingBackend>> backends;
  backends.push_back(std::make_unique<UpnpPortMapping>(description));
  backends.push_back(std::make_unique<NatPmpPortMapping>());
  return backends;
}

/// Why a granted mapping cannot be used; empty when it can.
std::string unusable(const NetAddress &external) {
  if (external.ip == 0) return "its external address is 0";
  if (external.isPrivate()) {
    return "its external address " + external.toString() +
           " is private: it is behind another router";
  }
  if (external.port == 0) return "its external port is 0";
  return "";
}

}  // namespace

PortMapper::PortMapper(const std::string &description) : PortMapper(routerBackends(description)) {}

PortMapper::PortMapper(std::vector<std::unique_ptr<PortMappingBackend>> new_backends)
    : backends(std::move(new_backends)), mapped_by(nullptr), mapped_port(0) {}

// The body runs before the members are destroyed, so the backend that mapped_by points to still
// exists here.
PortMapper::~PortMapper() { unmap(); }

// Writes external only on success; on -1 the caller's value is left as it was.
int PortMapper::map(int internal_port, NetAddress &external) {
  LogManager &log = LogManager::getInstance();
  // Done before the port is checked, so even a call with a bad port such as 0 gives up the mapping
  // held.
  unmap();
  if (internal_port < 1 || internal_port > 65535) {
    log.writeLog("Network: no port mapping for port %d, which is not a UDP port", internal_port);
    return -1;
  }
  for (const std::unique_ptr<PortMappingBackend> &backend : backends) {
    const char *name = backend->getName();
    const PortMappingBackend::Answer answer =
        backend->requestMapping(static_cast<uint16_t>(internal_port));
    if (answer.kind == PortMappingBackend::Answer::NO_ROUTER) {
      log.writeLog("Network: no router answered %s%s%s%s", name, answer.reason.empty() ? "" : " (",
                   answer.reason.c_str(), answer.reason.empty() ? "" : ")");
      continue;
    }
    if (answer.kind == PortMappingBackend::Answer::REFUSED) {
      log.writeLog("Network: the router refused a port mapping (%s): %s", name,
                   answer.reason.c_str());
      continue;
    }
    const std::string why = unusable(answer.external);
    if (!why.empty()) {
      log.writeLog("Network: refused the router's port mapping (%s): %s", name, why.c_str());
      // Whatever the router did make is not left behind.
      release(*backend, internal_port);
      continue;
    }
    log.writeLog("Network: the router mapped UDP port %d to %s (%s)", internal_port,
                 answer.external.toString().c_str(), name);
    // Points into backends, which is not changed after construction, so the pointer stays valid as
    // long as the mapper.
    mapped_by = backend.get();
    mapped_port = internal_port;
    external = answer.external;
    return 0;
  }
  return -1;
}

void PortMapper::unmap() {
  if (mapped_by == nullptr) return;
  PortMappingBackend *backend = mapped_by;
  // Cleared before the router is asked, so the mapper counts as unmapped even when the withdrawal
  // is not confirmed, and a second unmap() does nothing.
  mapped_by = nullptr;
  release(*backend, mapped_port);
}

bool PortMapper::isMapped() const { return mapped_by != nullptr; }

void PortMapper::release(PortMappingBackend &backend, int internal_port) {
  std::string reason;
  if (backend.releaseMapping(reason) != 0) {
    LogManager::getInstance().writeLog(
        "Network: the router did not withdraw the mapping of UDP port %d (%s): %s", internal_port,
        backend.getName(), reason.c_str());
    return;
  }
  LogManager::getInstance().writeLog("Network: the router withdrew the mapping of UDP port %d (%s)",
                                     internal_port, backend.getName());
}

}  // namespace bw
