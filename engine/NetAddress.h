#ifndef BW_NET_ADDRESS_H
#define BW_NET_ADDRESS_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bw {

/// An IPv4 address and UDP port, both in host byte order: where a datagram comes from or goes.
struct NetAddress {
  /// The IPv4 address, a.b.c.d as (a << 24) | (b << 16) | (c << 8) | d.
  uint32_t ip = 0;
  /// The UDP port.
  uint16_t port = 0;

  /// "a.b.c.d:port".
  std::string toString() const;
  /// Whether no address is set.
  bool isEmpty() const;
  /// Whether the address is in a private, loopback, link-local or shared (carrier) range.
  bool isPrivate() const;
  /// Whether both the address and the port are the same.
  bool operator==(const NetAddress &other) const;
  /// Whether the address or the port differs.
  bool operator!=(const NetAddress &other) const;
};

/// Reads "a.b.c.d" or "a.b.c.d:port" (numbers only, no names) into address; false for anything
/// else. Without a port, the port is left as it was.
bool parseNetAddress(const std::string &text, NetAddress &address);

/// The IPv4 address of a name or dotted address, with the port, into address; false, with the
/// reason, when it has none.
bool resolveNetAddress(const std::string &name, uint16_t port, NetAddress &address,
                       std::string &error);

/// This machine's IPv4 addresses on the interfaces that are up, loopback last, at most `most`.
std::vector<uint32_t> localIpv4Addresses(size_t most);

/// Sends one datagram from the game's own socket.
using DatagramSender = std::function<void(const NetAddress &to, const uint8_t *data, size_t size)>;

}  // namespace bw

#endif
