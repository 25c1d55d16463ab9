/*
 * Turns room messages into bytes and back, in one fixed layout: version, type, two tokens, a
 * count, then seven bytes per candidate. Encoding marks the writer as refused when a rule is
 * broken and gives empty bytes at the end; decoding stops at the first broken rule and reports its
 * reason and offset. Both directions apply the same rules through shared helpers where they can,
 * so a change to a rule or to the layout has to be made on both sides.
 */
#include "RoomMessage.h"

#include <utility>

#include "ByteReader.h"
#include "ByteWriter.h"

namespace bw {

// The kind counts as well: one address learnt in two ways makes two different candidates.
bool RoomCandidate::operator==(const RoomCandidate &other) const {
  return kind == other.kind && address == other.address;
}

bool RoomCandidate::operator!=(const RoomCandidate &other) const { return !(*this == other); }

namespace {

using Token = std::array<uint8_t, RoomMessage::TOKEN_SIZE>;

bool isZero(const Token &token) {
  for (const uint8_t byte : token) {
    if (byte != 0) return false;
  }
  return true;
}

/// Whether a datagram can be sent to the address: not 0.0.0.0/8, nor multicast, reserved or
/// broadcast (224.0.0.0 and up). Loopback and private ranges are kept: two machines on one
/// network, or one machine, meet through those.
bool isSendable(uint32_t ip) {
  const uint32_t first = ip >> 24;
  return first != 0 && first < 224;
}

bool isKnownKind(uint8_t kind) {
  // Relies on the kinds being numbered without gaps; a kind added after RELAYED needs the upper
  // bound moved.
  return kind >= RoomCandidate::LOCAL && kind <= RoomCandidate::RELAYED;
}

/// The 4-byte address and 2-byte port, both big-endian as on the wire.
void putCandidate(ByteWriter &writer, const RoomCandidate &candidate) {
  const uint32_t ip = candidate.address.ip;
  const uint16_t port = candidate.address.port;
  // The bytes are still written after a refusal; encodeRoomMessage discards the whole result.
  if (!isKnownKind(candidate.kind) || !isSendable(ip) || port == 0) writer.refuse();
  // Shifted out by hand, so the machine's byte order does not matter: port 3478 goes out as 13,
  // 150. These seven bytes are the 7 in MAX_SIZE.
  const uint8_t bytes[] = {candidate.kind,
                           static_cast<uint8_t>(ip >> 24),
                           static_cast<uint8_t>(ip >> 16),
                           static_cast<uint8_t>(ip >> 8),
                           static_cast<uint8_t>(ip),
                           static_cast<uint8_t>(port >> 8),
                           static_cast<uint8_t>(port)};
  writer.putBytes(bytes, sizeof bytes);
}

bool readCandidate(ByteReader &reader, RoomCandidate &candidate) {
  uint8_t kind = 0;
  if (!reader.getByte(kind)) return false;
  // Checked as a raw byte, before the cast, so that the enum only ever holds a named kind.
  if (!isKnownKind(kind))
    return reader.fail("candidate kind " + std::to_string(kind) + " out of range");
  candidate.kind = static_cast<RoomCandidate::Kind>(kind);
  uint8_t ip[4];
  if (!reader.getBytes(ip, sizeof ip)) return false;
  // Widened before shifting: a uint8_t promotes to signed int, which a first octet of 128 or more
  // would overflow when shifted by 24.
  candidate.address.ip = static_cast<uint32_t>(ip[0]) << 24 | static_cast<uint32_t>(ip[1]) << 16 |
                         static_cast<uint32_t>(ip[2]) << 8 | ip[3];
  if (!isSendable(candidate.address.ip)) {
    return reader.fail("candidate address " + std::to_string(ip[0]) + "." + std::to_string(ip[1]) +
                       "." + std::to_string(ip[2]) + "." + std::to_string(ip[3]) + " out of range");
  }
  uint8_t port[2];
  if (!reader.getBytes(port, sizeof port)) return false;
  candidate.address.port = static_cast<uint16_t>(port[0] << 8 | port[1]);
  if (candidate.address.port == 0) return reader.fail("candidate port 0");
  return true;
}

bool readMessage(ByteReader &reader, RoomMessage &message) {
  uint8_t version = 0;
  uint8_t type = 0;
  if (!reader.getByte(version)) return false;
  // Tested before anything else is read, since the rest of the layout is only known for this
  // version.
  if (version != RoomMessage::FORMAT_VERSION) {
    return reader.fail("format version " + std::to_string(version) + " (this program reads " +
                       std::to_string(RoomMessage::FORMAT_VERSION) + ")");
  }
  if (!reader.getByte(type)) return false;
  if (type < RoomMessage::OFFER || type > RoomMessage::FULL) {
    return reader.fail("unknown message type " + std::to_string(type));
  }
  message.type = static_cast<RoomMessage::Type>(type);
  if (!reader.getBytes(message.token.data(), message.token.size()) ||
      !reader.getBytes(message.peer_token.data(), message.peer_token.size())) {
    return false;
  }
  if (message.type == RoomMessage::OFFER && !isZero(message.peer_token)) {
    return reader.fail("a peer token in an offer");
  }
  uint8_t count = 0;
  if (!reader.getByte(count)) return false;
  // Bounded before the resize, so that the sender's count can never ask for more than
  // MAX_CANDIDATES entries.
  if (count > RoomMessage::MAX_CANDIDATES) {
    return reader.fail("candidate count " + std::to_string(count) + " out of range");
  }
  if (message.type == RoomMessage::FULL && count > 0) {
    return reader.fail("candidates in a full room's message");
  }
  message.candidates.resize(count);
  // The first candidate starts at byte 35 (1 + 1 + 16 + 16 + 1) and the next at 42.
  for (RoomCandidate &candidate : message.candidates) {
    if (!readCandidate(reader, candidate)) return false;
  }
  // Bytes beyond the counted candidates make the message malformed rather than being ignored.
  if (!reader.atEnd()) {
    // Read the first byte past the message, so that the reason points at it.
    uint8_t extra = 0;
    reader.getByte(extra);
    return reader.fail("trailing bytes");
  }
  return true;
}

}  // namespace

std::vector<uint8_t> encodeRoomMessage(const RoomMessage &message) {
  ByteWriter writer;
  writer.putByte(RoomMessage::FORMAT_VERSION);
  writer.putByte(message.type);
  if (message.type < RoomMessage::OFFER || message.type > RoomMessage::FULL) writer.refuse();
  writer.putBytes(message.token.data(), message.token.size());
  writer.putBytes(message.peer_token.data(), message.peer_token.size());
  if (message.type == RoomMessage::OFFER && !isZero(message.peer_token)) writer.refuse();
  const size_t count = message.candidates.size();
  // Returns before the count is narrowed to one byte, where 256 candidates would be written as 0.
  if (count > RoomMessage::MAX_CANDIDATES) return {};
  if (message.type == RoomMessage::FULL && count > 0) writer.refuse();
  writer.putByte(static_cast<uint8_t>(count));
  for (const RoomCandidate &candidate : message.candidates) putCandidate(writer, candidate);
  // One test here covers each refuse above, including those made in putCandidate.
  if (!writer.isValid()) return {};
  return writer.takeBytes();
}

bool decodeRoomMessage(const uint8_t *data, size_t size, RoomMessage &message, std::string &error) {
  // Reset first, so that each early return below leaves the caller an empty message and not an
  // earlier one.
  message = RoomMessage();
  error.clear();
  if (size > RoomMessage::MAX_SIZE) {
    error = "too large (" + std::to_string(size) + " bytes)";
    return false;
  }
  if (data == nullptr && size > 0) {
    error = "no data";
    return false;
  }
  ByteReader reader(data, size);
  // Filled apart from the caller's message and moved over only once the whole input has passed, so
  // that a half-read message never gets out.
  RoomMessage decoded;
  if (!readMessage(reader, decoded)) {
    error = reader.getError() + " at byte " + std::to_string(reader.getErrorOffset());
    return false;
  }
  message = std::move(decoded);
  return true;
}

}  // namespace bw
