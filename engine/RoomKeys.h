#ifndef BW_ROOM_KEYS_H
#define BW_ROOM_KEYS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "RoomCode.h"

namespace bw {

/// What a room's code gives the two players in it and nobody else: the broker topic they meet
/// under (one-way, so that the code itself never travels), a key that seals what they post
/// there, and a key that authenticates what they send each other directly. Derived slowly on
/// purpose (Argon2id), so that guessing codes costs far more than trying one. The keys are
/// wiped when the value goes.
class RoomKeys {
 public:
  /// Bytes sealing adds to a message: its nonce and its authenticator.
  static const size_t SEAL_OVERHEAD;

  /// No keys yet: nothing seals, opens or verifies until derive succeeds.
  RoomKeys();
  ~RoomKeys();
  /// Copies hold the same keys, and wipe them as well.
  RoomKeys(const RoomKeys &other);
  /// Copies hold the same keys, and wipe them as well.
  RoomKeys &operator=(const RoomKeys &other);

  /// Derives the room's topic and keys from its code; the same code gives the same keys on
  /// every machine. Takes a fraction of a second and 64 MiB of memory. -1 (logged), with no
  /// keys, for no code or when the crypto library fails (it cannot start, memory runs out).
  int derive(const RoomCode &code);
  /// Whether derive has succeeded.
  bool isDerived() const;

  /// The broker topic of the room: "brimwick/room/" and 32 hex digits; "" before derive.
  std::string topic() const;

  /// The plain bytes sealed with the room's key under a fresh random nonce: only a holder of
  /// the code can read them or make bytes that open. SEAL_OVERHEAD bytes longer than plain;
  /// empty before derive.
  std::vector<uint8_t> seal(const std::vector<uint8_t> &plain) const;
  /// The plain bytes of what seal made with this room's key; false, with plain emptied, for
  /// anything else (too short, altered, forged, sealed for another room) or before derive.
  bool open(const uint8_t *data, size_t size, std::vector<uint8_t> &plain) const;

  /// A tag over the bytes that only a holder of the code can make (all zero before derive,
  /// which verify never accepts).
  std::array<uint8_t, 32> prove(const uint8_t *data, size_t size) const;
  /// Whether the tag is the one prove gives for these bytes; false before derive.
  bool verify(const uint8_t *data, size_t size, const std::array<uint8_t, 32> &tag) const;
  /// The key prove uses, for what authenticates with it another way.
  const std::array<uint8_t, 32> &proofKey() const;

 private:
  /// Forgets the keys, overwriting them.
  void wipe();

  std::array<uint8_t, 16> topic_id;
  std::array<uint8_t, 32> sealing_key;
  std::array<uint8_t, 32> proof_key;
  bool derived;
};

}  // namespace bw

#endif
