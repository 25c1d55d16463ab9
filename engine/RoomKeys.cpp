/*
 * Derives a room's topic and two keys from its code, then uses them to name the topic, seal and
 * open messages, and make and check proof tags. derive stretches the code into a short-lived
 * master key and expands that into three subkeys, one per purpose, so that none serves two uses.
 * The other operations read those arrays and first check the derived flag, so derive has to
 * succeed before they give anything useful.
 */
#include "RoomKeys.h"

#include <sodium.h>

#include "LogManager.h"

namespace bw {

namespace {

/// Ours alone, so that no table of codes worked out for something else fits these.
const std::array<uint8_t, crypto_pwhash_SALTBYTES> SALT = {'b', 'r', 'i', 'm', 'w', 'i', 'c', 'k',
                                                           '.', 'r', 'o', 'o', 'm', '.', 'v', '1'};
/// The subkeys' context: eight characters naming what they are for.
const char CONTEXT[crypto_kdf_CONTEXTBYTES + 1] = "bwroomky";
/// Which subkey is which.
enum Subkey : uint64_t { TOPIC = 1, SEALING = 2, PROOF = 3 };

// The header writes these sizes as plain numbers, so a library that disagreed would read or write
// past the arrays; the build stops here instead.
static_assert(crypto_kdf_KEYBYTES == 32, "the master key is 32 bytes");
static_assert(crypto_secretbox_KEYBYTES == 32, "the sealing key is 32 bytes");
static_assert(crypto_auth_KEYBYTES == 32 && crypto_auth_BYTES == 32, "proof key and tag");
static_assert(crypto_kdf_BYTES_MIN <= 16, "a 16-byte topic id is a subkey");

}  // namespace

const size_t RoomKeys::SEAL_OVERHEAD = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;

RoomKeys::RoomKeys() : topic_id{}, sealing_key{}, proof_key{}, derived(false) {}

RoomKeys::~RoomKeys() { wipe(); }

RoomKeys::RoomKeys(const RoomKeys &other) = default;

RoomKeys &RoomKeys::operator=(const RoomKeys &other) = default;

void RoomKeys::wipe() {
  sodium_memzero(topic_id.data(), topic_id.size());
  sodium_memzero(sealing_key.data(), sealing_key.size());
  sodium_memzero(proof_key.data(), proof_key.size());
  derived = false;
}

int RoomKeys::derive(const RoomCode &code) {
  const LogManager &log = LogManager::getInstance();
  // Wiped before anything can fail, so that a failed derive never leaves an earlier room's keys in
  // use.
  wipe();
  if (code.isEmpty()) {
    log.writeLog("RoomKeys: no room code to derive keys from");
    return -1;
  }
  // A repeated call returns 1, not an error, so only a negative result counts as failure.
  if (sodium_init() < 0) {
    log.writeLog("RoomKeys: the crypto library cannot be started");
    return -1;
  }
  std::string password = code.toString();
  std::array<uint8_t, crypto_kdf_KEYBYTES> master{};
  const int hashed =
      crypto_pwhash(master.data(), master.size(), password.data(), password.size(), SALT.data(),
                    crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                    crypto_pwhash_ALG_ARGON2ID13);
  // Overwritten before the result is looked at, so that the failure path leaves no copy here
  // either.
  sodium_memzero(password.data(), password.size());
  if (hashed != 0) {
    log.writeLog("RoomKeys: the room's key cannot be derived (out of memory?)");
    return -1;
  }
  // Joined with | rather than ||, so that all three calls run and any nonzero result shows in
  // failed.
  const int failed =
      crypto_kdf_derive_from_key(topic_id.data(), topic_id.size(), TOPIC, CONTEXT, master.data()) |
      crypto_kdf_derive_from_key(sealing_key.data(), sealing_key.size(), SEALING, CONTEXT,
                                 master.data()) |
      crypto_kdf_derive_from_key(proof_key.data(), proof_key.size(), PROOF, CONTEXT, master.data());
  sodium_memzero(master.data(), master.size());
  if (failed != 0) {
    // Some subkeys may already have been written; they go together or not at all.
    wipe();
    log.writeLog("RoomKeys: the room's subkeys cannot be derived");
    return -1;
  }
  derived = true;
  return 0;
}

bool RoomKeys::isDerived() const { return derived; }

std::string RoomKeys::topic() const {
  if (!derived) return "";
  // Two digits a byte and the closing zero: 33 characters for the 16-byte id.
  char hex[2 * sizeof topic_id + 1];
  sodium_bin2hex(hex, sizeof hex, topic_id.data(), topic_id.size());
  return std::string("brimwick/room/") + hex;
}

std::vector<uint8_t> RoomKeys::seal(const std::vector<uint8_t> &plain) const {
  if (!derived) return {};
  // Laid out as nonce, authenticator, ciphertext: 10 plain bytes become 24 + 16 + 10 = 50.
  std::vector<uint8_t> sealed(SEAL_OVERHEAD + plain.size());
  uint8_t *nonce = sealed.data();
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(sealed.data() + crypto_secretbox_NONCEBYTES, plain.data(), plain.size(),
                        nonce, sealing_key.data());
  return sealed;
}

bool RoomKeys::open(const uint8_t *data, size_t size, std::vector<uint8_t> &plain) const {
  plain.clear();
  // The size check also keeps the subtraction below from wrapping round to a huge buffer.
  if (!derived || data == nullptr || size < SEAL_OVERHEAD) return false;
  std::vector<uint8_t> opened(size - SEAL_OVERHEAD);
  const uint8_t *nonce = data;
  const uint8_t *box = data + crypto_secretbox_NONCEBYTES;
  // The length passed still counts the authenticator: 50 sealed bytes give a 26-byte box and 10
  // opened bytes. Decrypting into a separate buffer keeps plain empty when the check fails.
  if (crypto_secretbox_open_easy(opened.data(), box, size - crypto_secretbox_NONCEBYTES, nonce,
                                 sealing_key.data()) != 0) {
    return false;
  }
  plain = std::move(opened);
  return true;
}

std::array<uint8_t, 32> RoomKeys::prove(const uint8_t *data, size_t size) const {
  std::array<uint8_t, 32> tag{};
  // A null pointer is accepted with size 0, so an empty message can be tagged too.
  if (!derived || (data == nullptr && size > 0)) return tag;
  crypto_auth(tag.data(), data, size, proof_key.data());
  return tag;
}

bool RoomKeys::verify(const uint8_t *data, size_t size, const std::array<uint8_t, 32> &tag) const {
  if (!derived || (data == nullptr && size > 0)) return false;
  // The library recomputes the tag and compares in constant time, which a plain == on the arrays
  // would not promise.
  return crypto_auth_verify(tag.data(), data, size, proof_key.data()) == 0;
}

// Refers into this object: a later derive changes what the caller sees, and the reference must not
// outlive the keys.
const std::array<uint8_t, 32> &RoomKeys::proofKey() const { return proof_key; }

}  // namespace bw
