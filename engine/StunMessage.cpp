/*
 * Writes STUN messages with TURN's attributes, and ChannelData frames, as network bytes and reads
 * them back. encodeStun checks the message, appends its attributes through AttributeWriter, then
 * adds the optional HMAC and CRC, which must come last because they cover what precedes them.
 * decodeStun checks the header, and readAttributes walks the rest, handing ordinary attributes to
 * AttributeReader. Decoding checks the CRC but only notes where the HMAC sits: the caller must
 * pass the same bytes to verifyStunIntegrity with the key. Decoded data points into the caller's
 * datagram, so that buffer must outlive its use. Encoders report refusal with an empty vector,
 * decoders with false and a reason.
 */
#include "StunMessage.h"

#include <nettle/hmac.h>
#include <nettle/md5.h>
#include <nettle/memops.h>

#include <cstdio>
#include <cstring>

namespace bw {

namespace {

// Attribute types as sent. readAttributes handles MESSAGE_INTEGRITY and FINGERPRINT itself, since
// their position matters; the others go to AttributeReader::read.
enum Attribute : uint16_t {
  MAPPED_ADDRESS = 0x0001,
  USERNAME = 0x0006,
  MESSAGE_INTEGRITY = 0x0008,
  ERROR_CODE = 0x0009,
  CHANNEL_NUMBER = 0x000C,
  LIFETIME = 0x000D,
  XOR_PEER_ADDRESS = 0x0012,
  DATA = 0x0013,
  REALM = 0x0014,
  NONCE = 0x0015,
  XOR_RELAYED_ADDRESS = 0x0016,
  REQUESTED_TRANSPORT = 0x0019,
  XOR_MAPPED_ADDRESS = 0x0020,
  FINGERPRINT = 0x8028,
};

// The length of a SHA-1 digest.
const size_t INTEGRITY_SIZE = 20;
const size_t ATTRIBUTE_HEADER_SIZE = 4;
const uint32_t FINGERPRINT_XOR = 0x5354554E;
/// Types below this must be understood by whoever receives them.
const uint16_t FIRST_OPTIONAL = 0x8000;

// Network order, high byte first: bytes 0x21, 0x12 give 0x2112. Nothing is checked here, so the
// caller must know that two bytes are there.
uint16_t get16(const uint8_t *at) { return static_cast<uint16_t>((at[0] << 8) | at[1]); }

uint32_t get32(const uint8_t *at) {
  // The high half is widened before the shift: a uint16_t would be promoted to int, and shifting
  // 0x8000 or more by 16 would not fit it.
  return (static_cast<uint32_t>(get16(at)) << 16) | get16(at + 2);
}

// Writes the low 16 bits and drops the rest silently, so a length passed here must already fit.
void put16(std::vector<uint8_t> &bytes, uint32_t value) {
  bytes.push_back(static_cast<uint8_t>(value >> 8));
  bytes.push_back(static_cast<uint8_t>(value));
}

void put32(std::vector<uint8_t> &bytes, uint32_t value) {
  put16(bytes, value >> 16);
  put16(bytes, value & 0xFFFFu);
}

// Overwrites two bytes that must already exist; encodeStun uses it to fill in the header's length
// once that is known.
void set16(std::vector<uint8_t> &bytes, size_t at, size_t value) {
  bytes[at] = static_cast<uint8_t>(value >> 8);
  bytes[at + 1] = static_cast<uint8_t>(value);
}

// Rounds up to a multiple of four: 0 stays 0, 5 becomes 8, 8 stays 8.
size_t padded(size_t size) { return (size + 3) & ~static_cast<size_t>(3); }

std::string hex16(uint16_t value) {
  // Needs seven bytes: "0x", four digits and the terminating zero.
  char text[8];
  snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
  return text;
}

/// The CRC-32 of the bytes, as FINGERPRINT uses it before its XOR.
uint32_t crc32(const uint8_t *data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; i++) {
    crc ^= data[i];
    // The subtraction gives all ones when the low bit is set and zero otherwise, so the polynomial
    // is applied without a branch. Bits are taken lowest first, hence the right shift.
    for (int bit = 0; bit < 8; bit++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

/// HMAC-SHA1 of the message up to MESSAGE-INTEGRITY at `at`, its header's length counting the
/// attributes up to and with MESSAGE-INTEGRITY, as if it were the last.
void integrity(const uint8_t *message, size_t at, const std::vector<uint8_t> &key,
               uint8_t digest[INTEGRITY_SIZE]) {
  // The header is patched in a copy: the message may be a received datagram, whose own length may
  // also count a FINGERPRINT that the HMAC leaves out.
  uint8_t header[stun::HEADER_SIZE];
  memcpy(header, message, sizeof header);
  // Directly after the header this gives 0 + 4 + 20 = 24. The offset must not be below
  // HEADER_SIZE, or the subtraction wraps; encodeStun writes the header first and
  // verifyStunIntegrity checks the offset.
  const size_t length = at - stun::HEADER_SIZE + ATTRIBUTE_HEADER_SIZE + INTEGRITY_SIZE;
  header[2] = static_cast<uint8_t>(length >> 8);
  header[3] = static_cast<uint8_t>(length);
  hmac_sha1_ctx context;
  hmac_sha1_set_key(&context, key.size(), key.data());
  hmac_sha1_update(&context, sizeof header, header);
  hmac_sha1_update(&context, at - stun::HEADER_SIZE, message + stun::HEADER_SIZE);
  hmac_sha1_digest(&context, INTEGRITY_SIZE, digest);
}

// Interleaves the twelve method bits with the two class bits, which land at bits 4 and 8. Method 3
// with class 2 gives 0x0003 | 0x0100 = 0x0103. decodeStun undoes this, so the two must change
// together.
uint16_t typeOf(uint16_t method, uint8_t message_class) {
  return static_cast<uint16_t>((method & 0x000Fu) | ((method & 0x0070u) << 1) |
                               ((method & 0x0F80u) << 2) | ((message_class & 1u) << 4) |
                               ((message_class & 2u) << 7));
}

/// Appends attributes, each padded to four bytes with zeros.
class AttributeWriter {
 public:
  explicit AttributeWriter(std::vector<uint8_t> &new_bytes) : bytes(new_bytes) {}

  // The length field holds the unpadded size, so that the reader can tell value from padding: a
  // 5-byte value takes 4 + 5 + 3 = 12 bytes but says 5. A null value is fine when size is 0.
  void put(uint16_t type, const void *value, size_t size) {
    put16(bytes, type);
    put16(bytes, static_cast<uint32_t>(size));
    const auto *from = static_cast<const uint8_t *>(value);
    if (size > 0) bytes.insert(bytes.end(), from, from + size);
    // Rounds the whole buffer rather than the value, which works because the message header and
    // each earlier attribute end on a multiple of four.
    bytes.resize(padded(bytes.size()), 0);
  }
  // Sends the high byte first, so callers with a shorter field shift it to the top and leave zeros
  // behind it.
  void putWord(uint16_t type, uint32_t value) {
    const uint8_t word[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                             static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    put(type, word, sizeof word);
  }
  void putAddress(uint16_t type, const std::optional<NetAddress> &address) {
    if (!address) return;
    // The port is masked with the cookie's upper half and the address with all of it. With the
    // standard cookie 0x2112A442, port 8080 (0x1F90) is sent as 0x3E82.
    const uint32_t port = address->port ^ (stun::MAGIC_COOKIE >> 16);
    const uint32_t ip = address->ip ^ stun::MAGIC_COOKIE;
    // A zero byte, then address family 1 for IPv4, the one family readAddress accepts.
    const uint8_t value[8] = {0,
                              1,
                              static_cast<uint8_t>(port >> 8),
                              static_cast<uint8_t>(port),
                              static_cast<uint8_t>(ip >> 24),
                              static_cast<uint8_t>(ip >> 16),
                              static_cast<uint8_t>(ip >> 8),
                              static_cast<uint8_t>(ip)};
    put(type, value, sizeof value);
  }
  void putText(uint16_t type, const std::string &text) {
    // An empty text is left out altogether; it reads back the same, since an absent text decodes
    // as empty.
    if (!text.empty()) put(type, text.data(), text.size());
  }

 private:
  std::vector<uint8_t> &bytes;
};

/// Whether an encoder may write the message: what decodeStun would read back.
bool encodable(const StunMessage &message) {
  // typeOf has room for twelve method bits and would drop higher ones.
  if (message.method > 0x0FFF || message.message_class > StunMessage::ERROR) return false;
  if (message.username.size() > stun::MAX_USERNAME || message.realm.size() > stun::MAX_TEXT ||
      message.nonce.size() > stun::MAX_TEXT || message.error_reason.size() > stun::MAX_TEXT) {
    return false;
  }
  // Zero stands for no error. The range matches readErrorCode: classes 3 to 6 with numbers 0 to 99
  // make 300 to 699.
  if (message.error_code != 0 && (message.error_code < 300 || message.error_code > 699)) {
    return false;
  }
  if (message.channel &&
      (*message.channel < stun::FIRST_CHANNEL || *message.channel > stun::LAST_CHANNEL)) {
    return false;
  }
  // Bounds the data alone; encodeStun checks the total again once headers, padding and the other
  // attributes are in.
  return !(message.has_data && message.data == nullptr && message.data_size > 0) &&
         message.data_size <= stun::MAX_DATAGRAM_SIZE;
}

/// Reads one attribute's value into the message; false, with the reason, when it is malformed.
class AttributeReader {
 public:
  AttributeReader(StunMessage &new_message, std::string &new_error)
      : message(new_message), error(new_error) {}

  // Where an attribute is repeated, the first one counts, but later copies are still checked,
  // except DATA, and can fail the message. The caller must have checked that size bytes are
  // readable at value.
  bool read(uint16_t type, const uint8_t *value, size_t size) {
    switch (type) {
      case XOR_MAPPED_ADDRESS:
        return readAddress(message.mapped, "XOR-MAPPED-ADDRESS", value, size);
      case XOR_RELAYED_ADDRESS:
        return readAddress(message.relayed, "XOR-RELAYED-ADDRESS", value, size);
      case XOR_PEER_ADDRESS:
        return readAddress(message.peer, "XOR-PEER-ADDRESS", value, size);
      case DATA:
        if (message.has_data) return true;
        message.has_data = true;
        // Points into the datagram without copying.
        message.data = value;
        message.data_size = size;
        return true;
      case LIFETIME:
        if (!word("LIFETIME", size)) return false;
        if (!message.lifetime) message.lifetime = get32(value);
        return true;
      case REQUESTED_TRANSPORT:
        if (!word("REQUESTED-TRANSPORT", size)) return false;
        // The protocol is the first of the four bytes; the other three are ignored. encodeStun
        // shifts it by 24 to put it there.
        if (!message.requested_transport) message.requested_transport = value[0];
        return true;
      case CHANNEL_NUMBER:
        return readChannel(value, size);
      case USERNAME:
        return readText(message.username, "USERNAME", stun::MAX_USERNAME, value, size);
      case REALM:
        return readText(message.realm, "REALM", stun::MAX_TEXT, value, size);
      case NONCE:
        return readText(message.nonce, "NONCE", stun::MAX_TEXT, value, size);
      case ERROR_CODE:
        return readErrorCode(value, size);
      case MAPPED_ADDRESS:
        // The older, unmasked form of XOR-MAPPED-ADDRESS: understood, and not needed.
        return true;
      default:
        // An unknown required attribute does not fail the decoding: its type is listed for the
        // caller to act on. Unknown optional ones are dropped.
        if (type < FIRST_OPTIONAL) message.unknown_required.push_back(type);
        return true;
    }
  }

 private:
  // Returns false so that a check can record its reason and leave in one statement.
  bool fail(const std::string &reason) {
    error = reason;
    return false;
  }

  bool word(const char *what, size_t size) {
    if (size == 4) return true;
    return fail(std::string(what) + " of " + std::to_string(size) + " bytes, not 4");
  }

  bool readAddress(std::optional<NetAddress> &address, const char *what, const uint8_t *value,
                   size_t size) {
    // Tested before the size, because an IPv6 value is longer than 8 bytes and would otherwise be
    // reported as a wrong size. The size test guards the read of value[1].
    if (size >= 2 && value[1] == 2) {
      return fail(std::string(what) + " is an IPv6 address: only IPv4 is supported");
    }
    if (size != 8) return fail(std::string(what) + " of " + std::to_string(size) + " bytes, not 8");
    if (value[1] != 1) {
      return fail(std::string(what) + " of unknown address family " + std::to_string(value[1]));
    }
    if (address) return true;
    // XOR with the same cookie parts as in putAddress restores the values: port 0x3E82 ^ 0x2112 =
    // 0x1F90, or 8080.
    address = NetAddress{get32(value + 4) ^ stun::MAGIC_COOKIE,
                         static_cast<uint16_t>(get16(value + 2) ^ (stun::MAGIC_COOKIE >> 16))};
    return true;
  }

  bool readChannel(const uint8_t *value, size_t size) {
    if (!word("CHANNEL-NUMBER", size)) return false;
    // The channel is in the first two bytes; the last two are not looked at.
    const uint16_t channel = get16(value);
    if (channel < stun::FIRST_CHANNEL || channel > stun::LAST_CHANNEL) {
      return fail("CHANNEL-NUMBER " + hex16(channel) + " out of range");
    }
    if (!message.channel) message.channel = channel;
    return true;
  }

  bool readText(std::string &text, const char *what, size_t most, const uint8_t *value,
                size_t size) {
    if (size > most) {
      return fail(std::string(what) + " of " + std::to_string(size) + " bytes, over " +
                  std::to_string(most));
    }
    // Emptiness doubles as "not read yet", so a non-empty text after an empty one is still taken.
    if (text.empty()) text.assign(reinterpret_cast<const char *>(value), size);
    return true;
  }

  bool readErrorCode(const uint8_t *value, size_t size) {
    // Must come first: the next check subtracts 4 from the unsigned size, which would wrap for a
    // shorter value.
    if (size < 4) return fail("ERROR-CODE of " + std::to_string(size) + " bytes, under 4");
    if (size - 4 > stun::MAX_TEXT) {
      return fail("ERROR-CODE reason of " + std::to_string(size - 4) + " bytes, over " +
                  std::to_string(stun::MAX_TEXT));
    }
    // Only the low three bits of the third byte hold the class. Class 4 with number 1 makes 401.
    const int error_class = value[2] & 0x07;
    const int number = value[3];
    if (error_class < 3 || error_class > 6 || number > 99) {
      return fail("ERROR-CODE class " + std::to_string(error_class) + " number " +
                  std::to_string(number) + " out of range");
    }
    // Zero can mean "none yet" because an accepted code is at least 300.
    if (message.error_code != 0) return true;
    message.error_code = error_class * 100 + number;
    message.error_reason.assign(reinterpret_cast<const char *>(value + 4), size - 4);
    return true;
  }

  StunMessage &message;
  std::string &error;
};

/// Reads the attributes after the header, which is checked; false, with the reason.
bool readAttributes(const uint8_t *data, size_t size, StunMessage &message, std::string &error) {
  AttributeReader reader(message, error);
  // The header and the length are multiples of four, so a whole attribute header is left
  // whenever anything is.
  for (size_t at = stun::HEADER_SIZE; at < size;) {
    const uint16_t type = get16(data + at);
    const size_t length = get16(data + at + 2);
    const uint8_t *value = data + at + ATTRIBUTE_HEADER_SIZE;
    // Comparing with what is left avoids overflow, and the padding counts too: a 5-byte value
    // needs 8 bytes left. This also keeps the position from stepping past the end.
    if (padded(length) > size - at - ATTRIBUTE_HEADER_SIZE) {
      error = "attribute " + hex16(type) + " of " + std::to_string(length) +
              " bytes runs past the message";
      return false;
    }
    // Tested ahead of the integrity cases so that it still counts after MESSAGE-INTEGRITY.
    if (type == FINGERPRINT) {
      if (length != 4) {
        error = "FINGERPRINT of " + std::to_string(length) + " bytes, not 4";
        return false;
      }
      if (at + ATTRIBUTE_HEADER_SIZE + 4 != size) {
        error = "FINGERPRINT not the last attribute";
        return false;
      }
      // The CRC covers all bytes before this attribute, including the header, whose length already
      // counts FINGERPRINT.
      if ((crc32(data, at) ^ FINGERPRINT_XOR) != get32(value)) {
        error = "FINGERPRINT does not match";
        return false;
      }
      message.fingerprint = true;
    } else if (type == MESSAGE_INTEGRITY && message.integrity_at == 0) {
      if (length != INTEGRITY_SIZE) {
        error = "MESSAGE-INTEGRITY of " + std::to_string(length) + " bytes, not 20";
        return false;
      }
      // Kept for verifyStunIntegrity, and a mark that later attributes are to be ignored. Zero can
      // mean "none" because attributes start after the header.
      message.integrity_at = at;
    } else if (message.integrity_at == 0 && !reader.read(type, value, length)) {
      // Only FINGERPRINT counts after MESSAGE-INTEGRITY: anything else there is ignored.
      return false;
    }
    // The length excludes padding, so it is added here; the padding bytes may hold anything.
    at += ATTRIBUTE_HEADER_SIZE + padded(length);
  }
  return true;
}

}  // namespace

/// Whether the datagram is there, within the largest, and holds at least a header of
/// `least` bytes; false, with the reason (`shorter` for one too short), when not.
static bool fitsDatagram(const uint8_t *data, size_t size, size_t least, const char *shorter,
                         std::string &error) {
  // Null with size 0 is not refused here but falls through to the length test.
  if (data == nullptr && size > 0) {
    error = "no data";
  } else if (size > stun::MAX_DATAGRAM_SIZE) {
    error = "too large";
  } else if (size < least) {
    error = shorter;
  } else {
    return true;
  }
  return false;
}

bool StunMessage::sameAs(const StunMessage &b) const {
  // Data is compared by content, as two messages may point into different buffers. With size 0
  // memcmp is skipped, since the pointers may then be null. integrity_at and unknown_required take
  // no part in the comparison.
  const bool same_data = has_data == b.has_data && data_size == b.data_size &&
                         (data_size == 0 || std::memcmp(data, b.data, data_size) == 0);
  return method == b.method && message_class == b.message_class && transaction == b.transaction &&
         mapped == b.mapped && relayed == b.relayed && peer == b.peer && same_data &&
         lifetime == b.lifetime && requested_transport == b.requested_transport &&
         channel == b.channel && username == b.username && realm == b.realm && nonce == b.nonce &&
         error_code == b.error_code && error_reason == b.error_reason &&
         fingerprint == b.fingerprint;
}

// An empty key means no MESSAGE-INTEGRITY. A successful result is never empty, as it holds at
// least the header, so an empty vector clearly means refusal.
std::vector<uint8_t> encodeStun(const StunMessage &message, const std::vector<uint8_t> &key) {
  if (!encodable(message)) return {};
  std::vector<uint8_t> bytes;
  put16(bytes, typeOf(message.method, message.message_class));
  // Holds the place of the length, which is set once the attributes are written.
  put16(bytes, 0);
  put32(bytes, stun::MAGIC_COOKIE);
  bytes.insert(bytes.end(), message.transaction.begin(), message.transaction.end());

  AttributeWriter writer(bytes);
  if (message.requested_transport) {
    writer.putWord(REQUESTED_TRANSPORT, static_cast<uint32_t>(*message.requested_transport) << 24);
  }
  if (message.lifetime) writer.putWord(LIFETIME, *message.lifetime);
  if (message.channel)
    writer.putWord(CHANNEL_NUMBER, static_cast<uint32_t>(*message.channel) << 16);
  writer.putAddress(XOR_PEER_ADDRESS, message.peer);
  writer.putAddress(XOR_MAPPED_ADDRESS, message.mapped);
  writer.putAddress(XOR_RELAYED_ADDRESS, message.relayed);
  if (message.has_data) writer.put(DATA, message.data, message.data_size);
  if (message.error_code != 0) {
    // Splits the code as readErrorCode joins it: 401 becomes 4 and 1.
    std::vector<uint8_t> value = {0, 0, static_cast<uint8_t>(message.error_code / 100),
                                  static_cast<uint8_t>(message.error_code % 100)};
    value.insert(value.end(), message.error_reason.begin(), message.error_reason.end());
    writer.put(ERROR_CODE, value.data(), value.size());
  }
  writer.putText(USERNAME, message.username);
  writer.putText(NONCE, message.nonce);
  writer.putText(REALM, message.realm);

  if (!key.empty()) {
    // Comes after the ordinary attributes because a reader ignores those behind it. The length in
    // the header is still zero here, which does no harm: integrity puts its own into a copy.
    const size_t at = bytes.size();
    uint8_t digest[INTEGRITY_SIZE];
    integrity(bytes.data(), at, key, digest);
    writer.put(MESSAGE_INTEGRITY, digest, sizeof digest);
  }
  if (message.fingerprint) {
    const size_t at = bytes.size();
    // The length must be final before the CRC is taken, as the CRC covers it. With 24 bytes of
    // attributes so far it becomes 24 + 4 + 4 = 32.
    set16(bytes, 2, at + ATTRIBUTE_HEADER_SIZE + 4 - stun::HEADER_SIZE);
    writer.putWord(FINGERPRINT, crc32(bytes.data(), at) ^ FINGERPRINT_XOR);
  }
  if (bytes.size() > stun::MAX_DATAGRAM_SIZE) return {};
  // After a FINGERPRINT this writes the same length again, so the CRC still matches.
  set16(bytes, 2, bytes.size() - stun::HEADER_SIZE);
  return bytes;
}

bool decodeStun(const uint8_t *data, size_t size, StunMessage &message, std::string &error) {
  // Cleared first and filled only on success, so a failed decoding leaves a default message rather
  // than a half-read one.
  message = StunMessage();
  error.clear();
  if (!fitsDatagram(data, size, stun::HEADER_SIZE, "shorter than a header", error)) return false;
  if ((data[0] & 0xC0) != 0) {
    error = "first two bits not zero";
    return false;
  }
  if (get32(data + 4) != stun::MAGIC_COOKIE) {
    error = "no magic cookie";
    return false;
  }
  const size_t length = get16(data + 2);
  if (length % 4 != 0) {
    error = "length " + std::to_string(length) + " not a multiple of 4";
    return false;
  }
  // The datagram must hold exactly one message: missing and trailing bytes are both refused. The
  // walk in readAttributes relies on this and on the multiple of four.
  if (length != size - stun::HEADER_SIZE) {
    error = "length " + std::to_string(length) + " but " +
            std::to_string(size - stun::HEADER_SIZE) + " bytes after the header";
    return false;
  }
  StunMessage decoded;
  const uint16_t type = get16(data);
  // Gathers the split bits again, the reverse of typeOf: 0x0103 gives method 3 and, below, class
  // 2.
  decoded.method = static_cast<StunMessage::Method>((type & 0x000Fu) | ((type >> 1) & 0x0070u) |
                                                    ((type >> 2) & 0x0F80u));
  decoded.message_class = static_cast<StunMessage::Class>(((type >> 4) & 1u) | ((type >> 7) & 2u));
  memcpy(decoded.transaction.data(), data + 8, decoded.transaction.size());
  if (!readAttributes(data, size, decoded, error)) return false;
  message = std::move(decoded);
  return true;
}

// Expects the very bytes the message was decoded from, since integrity_at is an offset into them.
bool verifyStunIntegrity(const uint8_t *data, size_t size, const StunMessage &message,
                         const std::vector<uint8_t> &key) {
  const size_t at = message.integrity_at;
  // A message without MESSAGE-INTEGRITY has offset 0, below HEADER_SIZE, and so fails here, as
  // does an empty key.
  if (data == nullptr || key.empty() || at < stun::HEADER_SIZE ||
      at + ATTRIBUTE_HEADER_SIZE + INTEGRITY_SIZE > size) {
    return false;
  }
  uint8_t digest[INTEGRITY_SIZE];
  integrity(data, at, key, digest);
  // memeql_sec takes the same time wherever the bytes differ, unlike memcmp.
  return memeql_sec(digest, data + at + ATTRIBUTE_HEADER_SIZE, INTEGRITY_SIZE) != 0;
}

std::vector<uint8_t> stunLongTermKey(const std::string &user, const std::string &realm,
                                     const std::string &password) {
  // The three parts are joined by colons and hashed as given, with no normalisation, so both ends
  // must use identical bytes. The 16-byte result serves as the HMAC key.
  const std::string text = user + ":" + realm + ":" + password;
  md5_ctx context;
  md5_init(&context);
  md5_update(&context, text.size(), reinterpret_cast<const uint8_t *>(text.data()));
  std::vector<uint8_t> key(MD5_DIGEST_SIZE);
  md5_digest(&context, key.size(), key.data());
  return key;
}

// A quick test for sorting datagrams: it checks neither the length field nor the attributes, so
// decodeStun may still refuse what passes.
bool looksLikeStun(const uint8_t *data, size_t size) {
  return data != nullptr && size >= stun::HEADER_SIZE && (data[0] & 0xC0) == 0 &&
         get32(data + 4) == stun::MAGIC_COOKIE;
}

std::vector<uint8_t> encodeChannelData(uint16_t channel, const uint8_t *data, size_t size) {
  // The header's size is taken from the limit rather than added to size, which could overflow.
  if (channel < stun::FIRST_CHANNEL || channel > stun::LAST_CHANNEL ||
      size > stun::MAX_DATAGRAM_SIZE - stun::CHANNEL_HEADER_SIZE || (data == nullptr && size > 0)) {
    return {};
  }
  std::vector<uint8_t> bytes;
  bytes.reserve(stun::CHANNEL_HEADER_SIZE + size);
  put16(bytes, channel);
  // No padding is appended; the length is that of the data alone. Empty data still yields a
  // four-byte frame, distinct from the empty vector of a refusal.
  put16(bytes, static_cast<uint32_t>(size));
  if (size > 0) bytes.insert(bytes.end(), data, data + size);
  return bytes;
}

bool decodeChannelData(const uint8_t *data, size_t size, uint16_t &channel, const uint8_t *&payload,
                       size_t &payload_size, std::string &error) {
  // Outputs are reset first and set only at the end, so a failure leaves no channel or payload
  // behind.
  channel = 0;
  payload = nullptr;
  payload_size = 0;
  error.clear();
  if (!fitsDatagram(data, size, stun::CHANNEL_HEADER_SIZE, "shorter than a ChannelData header",
                    error)) {
    return false;
  }
  const uint16_t number = get16(data);
  if (number < stun::FIRST_CHANNEL || number > stun::LAST_CHANNEL) {
    error = "channel " + hex16(number) + " out of range";
    return false;
  }
  const size_t length = get16(data + 2);
  const size_t after = size - stun::CHANNEL_HEADER_SIZE;
  if (length > after) {
    error = "length " + std::to_string(length) + " but " + std::to_string(after) +
            " bytes after the header";
    return false;
  }
  // Padding is optional but must be exact: data of length 5 may be followed by the end or by 3
  // bytes, so 5 or 8 bytes after the header pass and 6 do not.
  if (after != length && after != padded(length)) {
    error = std::to_string(after - length) + " bytes after the data, not its padding";
    return false;
  }
  channel = number;
  // Points into the caller's datagram, which must stay alive while the payload is used.
  payload = data + stun::CHANNEL_HEADER_SIZE;
  payload_size = length;
  return true;
}

bool looksLikeChannelData(const uint8_t *data, size_t size) {
  // A first byte of 0x40 to 0x4F cannot pass looksLikeStun, which wants the top two bits zero, so
  // the two tests never both hold. The exact channel range is left to decodeChannelData.
  return data != nullptr && size >= stun::CHANNEL_HEADER_SIZE && (data[0] & 0xF0) == 0x40;
}

}  // namespace bw
