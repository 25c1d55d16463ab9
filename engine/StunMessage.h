#ifndef BW_STUN_MESSAGE_H
#define BW_STUN_MESSAGE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "NetAddress.h"

namespace bw {

/// One message of the protocol a relay server speaks to learn public addresses and to relay
/// datagrams (IPv4 and UDP only), with the attributes the engine uses. Every datagram is
/// hostile until decodeStun has checked it: each length is bounded and lies within the
/// datagram, and a fingerprint, when there is one, matches.
struct StunMessage {
  /// What the message asks or answers.
  enum Method : uint16_t {
    BINDING = 0x001,            ///< the sender's address as the server sees it
    ALLOCATE = 0x003,           ///< a relayed address on the server
    REFRESH = 0x004,            ///< keeps an allocation (a lifetime of 0 ends it)
    SEND = 0x006,               ///< data for the server to relay to a peer
    DATA = 0x007,               ///< data the server relays from a peer
    CREATE_PERMISSION = 0x008,  ///< lets a peer's IP send through the allocation
    CHANNEL_BIND = 0x009,       ///< a short channel number for one peer
  };
  /// Whether it is a request, an indication or a response.
  enum Class : uint8_t {
    REQUEST = 0,     ///< asks, and is answered
    INDICATION = 1,  ///< tells, and is not answered
    SUCCESS = 2,     ///< answers a request that succeeded
    ERROR = 3,       ///< answers a request that failed, with ERROR-CODE
  };

  /// What the message asks or answers; decoding keeps a method it does not know as it came.
  Method method = BINDING;
  /// Request, indication or response.
  Class message_class = REQUEST;
  /// Ties a response to its request.
  std::array<uint8_t, 12> transaction{};

  /// XOR-MAPPED-ADDRESS: the sender's address as the server sees it.
  std::optional<NetAddress> mapped;
  /// XOR-RELAYED-ADDRESS: the allocation's address on the server.
  std::optional<NetAddress> relayed;
  /// XOR-PEER-ADDRESS: the peer data goes to or comes from.
  std::optional<NetAddress> peer;
  /// DATA, as a view: decoding points into the datagram, encoding reads the caller's bytes.
  const uint8_t *data = nullptr;
  /// The size of DATA.
  size_t data_size = 0;
  /// Whether there is a DATA attribute (it may be empty).
  bool has_data = false;
  /// LIFETIME in seconds.
  std::optional<uint32_t> lifetime;
  /// REQUESTED-TRANSPORT: the protocol number (17, UDP).
  std::optional<uint8_t> requested_transport;
  /// CHANNEL-NUMBER.
  std::optional<uint16_t> channel;
  /// USERNAME; empty when there is none.
  std::string username;
  /// REALM; empty when there is none.
  std::string realm;
  /// NONCE; empty when there is none.
  std::string nonce;
  /// ERROR-CODE's number (300 to 699); 0 when there is none.
  int error_code = 0;
  /// ERROR-CODE's reason phrase, as the server wrote it: hostile text.
  std::string error_reason;

  /// Decoded: where MESSAGE-INTEGRITY begins in the datagram, for verifyStunIntegrity; 0 when
  /// there is none. Ignored when encoding.
  size_t integrity_at = 0;
  /// Encoding: whether to end with a FINGERPRINT; decoded: whether one was there (it matched).
  bool fingerprint = false;
  /// Decoded: attributes that must be understood and are not, in their order.
  std::vector<uint16_t> unknown_required;

  /// Whether the two say the same: every field that encoding writes, DATA by its bytes (where
  /// each points and where integrity began do not count).
  bool sameAs(const StunMessage &other) const;
};

namespace stun {

/// The fixed word of every message's header.
const uint32_t MAGIC_COOKIE = 0x2112A442;
/// Bytes of the header: type, length, cookie, transaction.
const size_t HEADER_SIZE = 20;
/// No datagram to or from a relay is larger: the network library's largest.
const size_t MAX_DATAGRAM_SIZE = 4096;
/// USERNAME is at most this many bytes.
const size_t MAX_USERNAME = 512;
/// REALM, NONCE and a reason phrase are at most this many bytes (128 characters of UTF-8).
const size_t MAX_TEXT = 763;
/// REQUESTED-TRANSPORT's value for UDP.
const uint8_t UDP = 17;
/// Channel numbers are within [FIRST_CHANNEL, LAST_CHANNEL].
const uint16_t FIRST_CHANNEL = 0x4000;
const uint16_t LAST_CHANNEL = 0x4FFF;
/// Bytes of a ChannelData header: channel and length.
const size_t CHANNEL_HEADER_SIZE = 4;

}  // namespace stun

/// The message's bytes, with MESSAGE-INTEGRITY keyed by `key` unless it is empty, then
/// FINGERPRINT if asked. Empty for a message decodeStun would refuse (a string too long, an
/// error code or channel out of range, DATA past the largest datagram), so nothing malformed
/// is sent. Attributes go in a fixed order; a decoded message's unknown ones are not kept.
std::vector<uint8_t> encodeStun(const StunMessage &message, const std::vector<uint8_t> &key = {});
/// Reads a message that fills the datagram, checking every length, its padding, each known
/// attribute's value and the fingerprint; false, with the reason, for anything malformed.
/// Attributes after MESSAGE-INTEGRITY other than FINGERPRINT are ignored, as are repeats of
/// one already read and unknown ones that need not be understood.
bool decodeStun(const uint8_t *data, size_t size, StunMessage &message, std::string &error);
/// Whether the decoded message's MESSAGE-INTEGRITY matches the key over the datagram it was
/// decoded from; false when it has none.
bool verifyStunIntegrity(const uint8_t *data, size_t size, const StunMessage &message,
                         const std::vector<uint8_t> &key);
/// The key of long-term credentials: MD5 of "user:realm:password" (the password as given).
std::vector<uint8_t> stunLongTermKey(const std::string &user, const std::string &realm,
                                     const std::string &password);
/// Whether the datagram could be a message: at least a header, its first two bits zero and
/// the magic cookie in place. Cheap, for telling it apart from other traffic.
bool looksLikeStun(const uint8_t *data, size_t size);

/// A ChannelData datagram: the channel, the length and the data, unpadded. Empty for a
/// channel out of range or data past the largest datagram.
std::vector<uint8_t> encodeChannelData(uint16_t channel, const uint8_t *data, size_t size);
/// Reads a ChannelData datagram, its data given as a view into it; the datagram may end with
/// the padding to four bytes or without it. False, with the reason, for anything else.
bool decodeChannelData(const uint8_t *data, size_t size, uint16_t &channel, const uint8_t *&payload,
                       size_t &payload_size, std::string &error);
/// Whether the datagram's first byte is that of a channel number.
bool looksLikeChannelData(const uint8_t *data, size_t size);

}  // namespace bw

#endif
