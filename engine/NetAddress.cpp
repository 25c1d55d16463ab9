/*
 * Turns IPv4 addresses between text, names, the system's interface list and host-order integers.
 * The system hands addresses over in network byte order, so they pass through ntohl as they come
 * in, and the shifts and comparisons here work on plain numbers. Parsing and resolving write the
 * caller's address only on success.
 */
#include "NetAddress.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>

#include <cstdio>

namespace bw {

std::string NetAddress::toString() const {
  char text[32];
  snprintf(text, sizeof text, "%u.%u.%u.%u:%u", (ip >> 24) & 0xFFu, (ip >> 16) & 0xFFu,
           (ip >> 8) & 0xFFu, ip & 0xFFu, static_cast<unsigned>(port));
  return text;
}

bool NetAddress::isEmpty() const { return ip == 0 && port == 0; }

bool NetAddress::isPrivate() const {
  const uint32_t a = ip >> 24;
  const uint32_t b = (ip >> 16) & 0xFFu;
  return a == 10 || a == 127 || (a == 172 && b >= 16 && b <= 31) || (a == 192 && b == 168) ||
         (a == 169 && b == 254) || (a == 100 && b >= 64 && b <= 127) || a == 0;
}

bool NetAddress::operator==(const NetAddress &other) const {
  return ip == other.ip && port == other.port;
}

bool NetAddress::operator!=(const NetAddress &other) const { return !(*this == other); }

namespace {

/// Reads a decimal number of at most `digits` digits and at most `high` from text at offset.
bool readNumber(const std::string &text, size_t &offset, size_t digits, uint32_t high,
                uint32_t &number) {
  // The digit limit also keeps the sum from overflowing: five digits make at most 99999, which is
  // then held against high.
  const size_t start = offset;
  number = 0;
  while (offset < text.size() && offset - start < digits && text[offset] >= '0' &&
         text[offset] <= '9') {
    number = number * 10 + static_cast<uint32_t>(text[offset] - '0');
    offset++;
  }
  return offset > start && number <= high;
}

}  // namespace

bool parseNetAddress(const std::string &text, NetAddress &address) {
  size_t offset = 0;
  uint32_t ip = 0;
  for (int part = 0; part < 4; part++) {
    uint32_t number = 0;
    if (part > 0 && (offset >= text.size() || text[offset++] != '.')) return false;
    if (!readNumber(text, offset, 3, 255, number)) return false;
    ip = (ip << 8) | number;
  }
  uint32_t port = address.port;
  if (offset < text.size()) {
    // A part's leftover digits fail here too: in "1.2.3.4567" the last part reads 456, and the 7
    // is not a colon.
    if (text[offset++] != ':' || !readNumber(text, offset, 5, 65535, port)) return false;
  }
  if (offset != text.size()) return false;
  address.ip = ip;
  address.port = static_cast<uint16_t>(port);
  return true;
}

bool resolveNetAddress(const std::string &name, uint16_t port, NetAddress &address,
                       std::string &error) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Naming one socket type keeps getaddrinfo from listing the same address once for each type.
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo *found = nullptr;
  const int failed = getaddrinfo(name.c_str(), nullptr, &hints, &found);
  if (failed != 0 || found == nullptr) {
    error =
        "cannot resolve " + name + (failed != 0 ? std::string(": ") + gai_strerror(failed) : "");
    if (found != nullptr) freeaddrinfo(found);
    return false;
  }
  // The cast holds because the hints admit only AF_INET results; of several addresses the first is
  // taken.
  const auto *ipv4 = reinterpret_cast<const sockaddr_in *>(found->ai_addr);
  address.ip = ntohl(ipv4->sin_addr.s_addr);
  address.port = port;
  freeaddrinfo(found);
  return true;
}

std::vector<uint32_t> localIpv4Addresses(size_t most) {
  std::vector<uint32_t> outside;
  std::vector<uint32_t> loopback;
  ifaddrs *interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return outside;
  for (const ifaddrs *entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
    // An interface without an address has a null ifa_addr, so that test must come first.
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET ||
        (entry->ifa_flags & IFF_UP) == 0) {
      continue;
    }
    const uint32_t ip =
        ntohl(reinterpret_cast<const sockaddr_in *>(entry->ifa_addr)->sin_addr.s_addr);
    ((entry->ifa_flags & IFF_LOOPBACK) != 0 ? loopback : outside).push_back(ip);
  }
  freeifaddrs(interfaces);
  outside.insert(outside.end(), loopback.begin(), loopback.end());
  // Cutting after loopback is appended means loopback addresses are the first to go.
  if (outside.size() > most) outside.resize(most);
  return outside;
}

}  // namespace bw
