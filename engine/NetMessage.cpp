/*
 * Turns a NetMessage into bytes and back, one type byte first and then the fields that type uses.
 * Encoding collects faults in the writer and checks them once at the end, giving no bytes if
 * anything was refused. Decoding stops at the first fault and passes its reason up through the
 * reader. The two directions mirror each other field by field, so a change to the order or range
 * of one needs the same change in the other.
 */
#include "NetMessage.h"

#include <utility>

#include "ByteReader.h"
#include "ByteWriter.h"
#include "InputFrameCodec.h"
#include "ReplayFormat.h"

namespace bw {

namespace {

// Held in 64 bits, so that first_frame and ack compare without overflow while their values stay
// within a 32-bit frame number.
const int64_t MAX_FRAME = INT32_MAX;
/// An INPUTS message's frame count is one byte, filled in once the frames that fit are known.
static_assert(net::MAX_INPUTS >= 1 && net::MAX_INPUTS < 128, "the frame count is one byte");

/// Appends as many of the message's frames as fit, with their count before them.
void putInputs(ByteWriter &writer, const NetMessage &message) {
  writer.putBounded(message.ack, 0, MAX_FRAME);
  writer.putBounded(message.first_frame, 0, MAX_FRAME);
  const size_t count_at = writer.size();
  writer.putByte(0);
  int count = 0;
  InputFrameCodec codec;
  for (const InputFrame &frame : message.inputs) {
    if (count == net::MAX_INPUTS) break;
    const size_t frame_at = writer.size();
    codec.putFrame(writer, frame);
    // The limit covers the whole message, the type byte and ack included. A frame that crosses it
    // is cut off entirely, and the loop stops rather than trying the next one: inputs belong to
    // consecutive frames from first_frame, so a gap would shift the later ones.
    if (writer.size() > net::MAX_MESSAGE_SIZE) {
      writer.truncate(frame_at);
      break;
    }
    count++;
  }
  // No frame at all is no message: the reader refuses it, so the sender must know.
  if (count == 0 || message.first_frame > MAX_FRAME - count) writer.refuse();
  writer.setByte(count_at, static_cast<uint8_t>(count));
}

bool readHello(ByteReader &reader, NetMessage &message) {
  int64_t version = 0;
  uint8_t length = 0;
  if (!reader.getBounded(version, INT32_MAX, "protocol version") || !reader.getByte(length)) {
    return false;
  }
  message.protocol_version = static_cast<int>(version);
  // The length byte can say up to 255, so it is checked before any character is read.
  if (length > replay::MAX_GAME_VERSION) {
    return reader.fail("game version of " + std::to_string(length) + " characters");
  }
  for (int i = 0; i < length; i++) {
    uint8_t byte = 0;
    if (!reader.getByte(byte)) return false;
    if (byte < ' ' || byte > '~') return reader.fail("game version not printable");
    message.game_version += static_cast<char>(byte);
  }
  return reader.getWord64(message.data_hash);
}

bool readStart(ByteReader &reader, NetMessage &message) {
  uint64_t delay = 0;
  if (!reader.getNumber(delay)) return false;
  // Compared while still 64 bits unsigned; narrowing to int first could turn a huge number into
  // one that looks in range.
  if (delay < static_cast<uint64_t>(net::MIN_INPUT_DELAY) ||
      delay > static_cast<uint64_t>(net::MAX_INPUT_DELAY)) {
    return reader.fail("input delay " + std::to_string(delay) + " out of range");
  }
  message.input_delay = static_cast<int>(delay);
  return true;
}

bool readInputs(ByteReader &reader, NetMessage &message) {
  int64_t count = 0;
  if (!reader.getBounded(message.ack, MAX_FRAME, "ack") ||
      !reader.getBounded(message.first_frame, MAX_FRAME, "first frame") ||
      !reader.getBounded(count, net::MAX_INPUTS, "input count")) {
    return false;
  }
  if (count == 0) return reader.fail("input count 0 out of range");
  // Written as a subtraction, matching putInputs: with 96 inputs, first_frame may be at most
  // 2147483551.
  if (message.first_frame > MAX_FRAME - count) return reader.fail("last frame out of range");
  message.inputs.resize(static_cast<size_t>(count));
  InputFrameCodec codec;
  for (InputFrame &frame : message.inputs) {
    if (!codec.getFrame(reader, frame)) return false;
  }
  return true;
}

bool readMessage(ByteReader &reader, NetMessage &message) {
  uint8_t type = 0;
  if (!reader.getByte(type)) return false;
  // The enum is based on uint8_t, so it can hold an unknown byte; the switch's default then
  // refuses it.
  message.type = static_cast<NetMessage::Type>(type);
  switch (type) {
    case NetMessage::HELLO:
      if (!readHello(reader, message)) return false;
      break;
    case NetMessage::START:
      if (!readStart(reader, message)) return false;
      break;
    case NetMessage::INPUTS:
      if (!readInputs(reader, message)) return false;
      break;
    case NetMessage::HASH:
      if (!reader.getBounded(message.frame, MAX_FRAME, "frame") ||
          !reader.getWord64(message.hash)) {
        return false;
      }
      break;
    case NetMessage::PROOF:
      if (!reader.getBytes(message.proof.data(), message.proof.size())) return false;
      break;
    case NetMessage::LEAVE:
    case NetMessage::BUSY:
      break;
    default:
      return reader.fail("unknown message type " + std::to_string(type));
  }
  // A message must use up its bytes exactly, which also refuses a LEAVE or BUSY with anything
  // after the type.
  if (!reader.atEnd()) return reader.fail("trailing bytes");
  return true;
}

}  // namespace

std::vector<uint8_t> encodeMessage(const NetMessage &message) {
  ByteWriter writer;
  writer.putByte(message.type);
  switch (message.type) {
    case NetMessage::HELLO: {
      writer.putBounded(message.protocol_version, 0, INT32_MAX);
      const std::string &version = message.game_version;
      if (version.size() > replay::MAX_GAME_VERSION) {
        writer.refuse();
        break;
      }
      writer.putByte(static_cast<uint8_t>(version.size()));
      for (char c : version) {
        // Refusing does not end the loop; the remaining bytes are still written and the whole
        // result is discarded by the validity check below.
        if (c < ' ' || c > '~') writer.refuse();
        writer.putByte(static_cast<uint8_t>(c));
      }
      writer.putWord64(message.data_hash);
      break;
    }
    case NetMessage::START:
      writer.putBounded(message.input_delay, net::MIN_INPUT_DELAY, net::MAX_INPUT_DELAY);
      break;
    case NetMessage::INPUTS:
      putInputs(writer, message);
      break;
    case NetMessage::HASH:
      writer.putBounded(message.frame, 0, MAX_FRAME);
      writer.putWord64(message.hash);
      break;
    case NetMessage::PROOF:
      writer.putBytes(message.proof.data(), message.proof.size());
      break;
    case NetMessage::LEAVE:
    case NetMessage::BUSY:
      break;
    default:
      writer.refuse();
  }
  // The single exit for every refusal above, so a partly written message is never returned.
  if (!writer.isValid() || writer.size() > net::MAX_MESSAGE_SIZE) return {};
  return writer.takeBytes();
}

bool decodeMessage(const uint8_t *data, size_t size, NetMessage &message, std::string &error) {
  message = NetMessage();
  error.clear();
  if (size > net::MAX_MESSAGE_SIZE) {
    error = "too large";
    return false;
  }
  if (data == nullptr && size > 0) {
    error = "no data";
    return false;
  }
  ByteReader reader(data, size);
  // Read into a local first, so that after a failure the caller's message holds default values and
  // not half of the received ones.
  NetMessage decoded;
  if (!readMessage(reader, decoded)) {
    error = reader.getError();
    return false;
  }
  message = std::move(decoded);
  return true;
}

}  // namespace bw
