/*
 * Asks the local router, through miniupnpc, to forward an external UDP port to this machine. A
 * request runs discovery, choice of a router, its external address and the mapping in that order,
 * and stops at the first step that fails, with the reason in the answer. The control URL, service
 * type and external port it found are kept, because removing the mapping later needs all three.
 * The read functions turn the library's result codes into answers.
 */
#include "UpnpPortMapping.h"

#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <miniupnpc/upnperrors.h>

#include <cstring>
#include <utility>

namespace bw {

namespace {

using Answer = PortMappingBackend::Answer;

/// What the router wrote, fit for a log line: printable characters only, the rest as '?'.
std::string printable(const char *text, size_t size) {
  std::string shown(text, size);
  for (char &c : shown) {
    // Replaced rather than removed, so the text keeps its length and shows where something odd
    // stood.
    if (c < ' ' || c > '~') c = '?';
  }
  return shown;
}

}  // namespace

UpnpPortMapping::UpnpPortMapping(std::string new_description)
    : description(std::move(new_description)), mapped_port(0) {}

const char *UpnpPortMapping::getName() const { return "UPnP"; }

// Blocks the calling thread while it waits for devices and for the router's replies.
PortMappingBackend::Answer UpnpPortMapping::requestMapping(uint16_t internal_port) {
  Answer answer;
  int error = UPNPDISCOVER_SUCCESS;
  UPNPDev *devices =
      upnpDiscover(DISCOVERY_MS, nullptr, nullptr, UPNP_LOCAL_PORT_ANY, 0, 2, &error);
  if (devices == nullptr) {
    // No devices without an error means that nobody answered: the answer then goes back as
    // constructed, with no reason.
    if (error != UPNPDISCOVER_SUCCESS)
      answer.reason = "discovery failed, error " + std::to_string(error);
    return answer;
  }
  UPNPUrls urls{};
  IGDdatas data{};
  char lan_address[64] = {};
#if MINIUPNPC_API_VERSION >= 18
  char wan_address[64] = {};
  const int router = UPNP_GetValidIGD(devices, &urls, &data, lan_address, sizeof lan_address,
                                      wan_address, sizeof wan_address);
#else
  const int router = UPNP_GetValidIGD(devices, &urls, &data, lan_address, sizeof lan_address);
#endif
  freeUPNPDevlist(devices);
  const bool usable = readRouter(router, answer);
  // Copied before the URLs are freed below, and empty when no usable router was found.
  control_url = usable && urls.controlURL != nullptr ? urls.controlURL : "";
  if (router != 0) FreeUPNPUrls(&urls);
  if (!usable) return answer;
  // Terminated by hand, as is the LAN address below, so that reading it as a string stops inside
  // the buffer.
  data.first.servicetype[sizeof data.first.servicetype - 1] = '\0';
  service_type = data.first.servicetype;
  lan_address[sizeof lan_address - 1] = '\0';

  char ip_text[64] = {};
  const int told = UPNP_GetExternalIPAddress(control_url.c_str(), service_type.c_str(), ip_text);
  uint32_t ip = 0;
  if (!readExternalAddress(told, ip_text, sizeof ip_text, ip, answer)) return answer;

  const std::string internal = std::to_string(internal_port);
  const std::string lease = std::to_string(LEASE_S);
  // Only the external port moves; the internal one stays. The second bound keeps the sum within 16
  // bits: from 65534 at most two tries are left, 65534 and 65535.
  for (int attempt = 0; attempt < MAX_PORT_TRIES && internal_port + attempt <= 65535; attempt++) {
    const auto external_port = static_cast<uint16_t>(internal_port + attempt);
    const int result = UPNP_AddPortMapping(
        control_url.c_str(), service_type.c_str(), std::to_string(external_port).c_str(),
        internal.c_str(), lan_address, description.c_str(), "UDP", nullptr, lease.c_str());
    // Overwritten on each try, so when every port is taken the caller gets the last refusal.
    answer = readMapping(result, ip, external_port);
    if (answer.kind == Answer::GRANTED) mapped_port = external_port;
    // Another port helps only against a conflict; success and any other error end the search.
    if (result != CONFLICT) break;
  }
  return answer;
}

// Returns 0 when the mapping was removed or there was none, and -1 with the reason when the router
// refused.
int UpnpPortMapping::releaseMapping(std::string &reason) {
  if (mapped_port == 0) return 0;
  const int result = UPNP_DeletePortMapping(control_url.c_str(), service_type.c_str(),
                                            std::to_string(mapped_port).c_str(), "UDP", nullptr);
  // Forgotten whatever the result, so a second call does not try again.
  mapped_port = 0;
  if (result != UPNPCOMMAND_SUCCESS) {
    reason = describeError(result);
    return -1;
  }
  return 0;
}

// True only for a connected router. The library's numbers shift at API version 18, where 2 came to
// mean a private external address: "not connected" moved from 2 to 3, and "not a router" from 3 to
// 4.
bool UpnpPortMapping::readRouter(int result, Answer &answer) {
  answer = Answer{};
  switch (result) {
    case 0:
      return false;
    case 1:
      return true;
#if MINIUPNPC_API_VERSION >= 18
    case 2:
      answer = Answer::refused("its own external address is private: it is behind another router");
      return false;
    case 3:
      answer = Answer::refused("it is not connected to the internet");
      return false;
    case 4:
#else
    case 2:
      answer = Answer::refused("it is not connected to the internet");
      return false;
    case 3:
#endif
      answer.reason = "a device that is not a router did";
      return false;
    default:
      answer = Answer::refused("an unknown answer " + std::to_string(result));
      return false;
  }
}

bool UpnpPortMapping::readExternalAddress(int result, const char *text, size_t capacity,
                                          uint32_t &ip, Answer &answer) {
  if (result != UPNPCOMMAND_SUCCESS) {
    answer = Answer::refused("it did not tell its external address: " + describeError(result));
    return false;
  }
  // The search for the end is bounded by the capacity, so text without a terminator is not read
  // past its buffer.
  const size_t length = text == nullptr ? 0 : strnlen(text, capacity);
  const std::string written = length == 0 ? std::string() : std::string(text, length);
  NetAddress address;
  // An address alone: the router has no say in the port.
  if (written.find(':') != std::string::npos || !parseNetAddress(written, address)) {
    // The router's own text is quoted, so it goes through printable first.
    answer = Answer::refused("an external address that does not parse: '" +
                             printable(written.data(), written.size()) + "'");
    return false;
  }
  ip = address.ip;
  return true;
}

PortMappingBackend::Answer UpnpPortMapping::readMapping(int result, uint32_t ip,
                                                        uint16_t external_port) {
  if (result != UPNPCOMMAND_SUCCESS) return Answer::refused(describeError(result));
  Answer answer;
  answer.kind = Answer::GRANTED;
  answer.external = NetAddress{ip, external_port};
  return answer;
}

// The number comes first, so a code the library has no words for can still be told apart.
std::string UpnpPortMapping::describeError(int code) {
  const char *words = strupnperror(code);
  return std::to_string(code) + " " + (words != nullptr ? words : "an unknown error");
}

}  // namespace bw
