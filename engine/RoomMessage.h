#ifndef BW_ROOM_MESSAGE_H
#define BW_ROOM_MESSAGE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "NetAddress.h"

namespace bw {

/// An address where a side of a room may be reached, and how the side learnt it.
struct RoomCandidate {
  /// How the address was learnt.
  enum Kind : uint8_t {
    LOCAL = 1,      ///< an address of one of the side's own network interfaces
    MAPPED = 2,     ///< a port its router maps to it on request
    REFLEXIVE = 3,  ///< its address as a server outside sees it
    RELAYED = 4,    ///< an address on a relay server that forwards to it
  };

  /// How the address was learnt.
  Kind kind = LOCAL;
  /// The address: never port 0, never 0.0.0.0, a multicast or the broadcast address.
  NetAddress address;

  /// Whether both are the same candidate.
  bool operator==(const RoomCandidate &other) const;
  /// Whether they differ.
  bool operator!=(const RoomCandidate &other) const;
};

/// What a side posts in its room, sealed with the room's key. Every message is hostile until
/// decodeRoomMessage has checked it, even sealed: a holder of the code may still be anyone.
struct RoomMessage {
  /// What the message says.
  enum Type : uint8_t {
    OFFER = 1,   ///< from the host: where it may be reached
    ANSWER = 2,  ///< from a joiner: where it may be reached, answering the host's token
    FULL = 3,    ///< from the host: the room is taken
  };
  /// The version of the format, the first byte of every message.
  static constexpr uint8_t FORMAT_VERSION = 1;
  /// Candidates in one message at most.
  static constexpr size_t MAX_CANDIDATES = 8;
  /// Bytes in a random token.
  static constexpr size_t TOKEN_SIZE = 16;
  /// No message is larger: version, type, two tokens, the count and the most candidates.
  static constexpr size_t MAX_SIZE = 3 + 2 * TOKEN_SIZE + MAX_CANDIDATES * 7;

  /// What the message says.
  Type type = OFFER;
  /// The sender's random token, new for each room it opens or joins.
  std::array<uint8_t, TOKEN_SIZE> token{};
  /// ANSWER: the host's token it answers; FULL: the token of the joiner the host took (so that
  /// this joiner knows it is the one, and any other that it is not); OFFER: zero.
  std::array<uint8_t, TOKEN_SIZE> peer_token{};
  /// OFFER, ANSWER: where the sender may be reached, at most MAX_CANDIDATES; FULL: none.
  std::vector<RoomCandidate> candidates;
};

/// The message's bytes; empty for a message decodeRoomMessage would refuse (too many
/// candidates, one of an unknown kind or address, candidates in a FULL message, a peer token
/// in an OFFER), so that nothing malformed is posted.
std::vector<uint8_t> encodeRoomMessage(const RoomMessage &message);
/// Reads a message, checking every length and range; false for anything malformed, with the
/// reason and the byte it was found at ("candidate kind 9 out of range at byte 35"), and the
/// message left empty.
bool decodeRoomMessage(const uint8_t *data, size_t size, RoomMessage &message, std::string &error);

}  // namespace bw

#endif
