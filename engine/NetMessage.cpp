#include "NetMessage.h"

#include <utility>

#include "ReplayFormat.h"

namespace bw {

namespace {

const uint8_t KIND_COUNT = 4;
const int KEY_COUNT = Input::NUM0 + 1;
const int BUTTON_COUNT = 3;
const int64_t MAX_FRAME = INT32_MAX;
/// An INPUTS message's frame count is one byte, filled in once the frames that fit are known.
static_assert(net::MAX_INPUTS >= 1 && net::MAX_INPUTS < 128, "the frame count is one byte");

bool isKey(InputEvent::Kind kind) {
  return kind == InputEvent::KEY_PRESS || kind == InputEvent::KEY_RELEASE;
}

bool hasPosition(InputEvent::Kind kind) {
  return kind == InputEvent::MOUSE_CLICK || kind == InputEvent::MOUSE_MOVE;
}

/// Appends to a message and notes anything the reader would refuse, so that the encoder
/// gives either a message its peer accepts or nothing.
class Writer {
 public:
  explicit Writer(std::vector<uint8_t> &new_bytes) : bytes(new_bytes) {}

  void putByte(uint8_t byte) { bytes.push_back(byte); }

  void putNumber(uint64_t number) {
    while (number >= 0x80) {
      putByte(static_cast<uint8_t>(number | 0x80));
      number >>= 7;
    }
    putByte(static_cast<uint8_t>(number));
  }

  /// A number the reader takes only within [low, high].
  void putBounded(int64_t number, int64_t low, int64_t high) {
    if (number < low || number > high) valid = false;
    putNumber(static_cast<uint64_t>(number));
  }

  void putSigned(int64_t number) {
    putNumber((static_cast<uint64_t>(number) << 1) ^ static_cast<uint64_t>(number >> 63));
  }

  void putHash(uint64_t hash) {
    for (int i = 0; i < 8; i++) putByte(static_cast<uint8_t>(hash >> (8 * i)));
  }

  void fail() { valid = false; }
  bool isValid() const { return valid; }

 private:
  std::vector<uint8_t> &bytes;
  bool valid = true;
};

void putEvent(Writer &writer, const InputEvent &event) {
  if (event.kind < InputEvent::KEY_PRESS || event.kind > InputEvent::MOUSE_MOVE) writer.fail();
  writer.putByte(static_cast<uint8_t>(event.kind));
  if (event.kind != InputEvent::MOUSE_MOVE) {
    const int limit = isKey(event.kind) ? KEY_COUNT : BUTTON_COUNT;
    if (event.code < -1 || event.code >= limit) writer.fail();
    writer.putByte(event.code < 0 ? replay::UNDEFINED_CODE : static_cast<uint8_t>(event.code));
  }
  if (hasPosition(event.kind)) {
    writer.putSigned(event.position.getX());
    writer.putSigned(event.position.getY());
  }
}

/// One frame: its events, then the held keys and buttons that differ from `before`.
void putFrame(Writer &writer, const InputFrame &frame, const InputFrame::HeldSet &before) {
  const std::vector<InputEvent> &events = frame.getEvents();
  writer.putBounded(static_cast<int64_t>(events.size()), 0, InputFrame::MAX_EVENTS);
  for (const InputEvent &event : events) putEvent(writer, event);
  const InputFrame::HeldSet changed = frame.getHeld() ^ before;
  writer.putNumber(changed.count());
  for (int i = 0; i < InputFrame::HELD_COUNT; i++) {
    if (changed.test(i)) writer.putByte(static_cast<uint8_t>(i));
  }
}

/// Appends as many of the message's frames as fit, with their count before them.
void putInputs(Writer &writer, std::vector<uint8_t> &bytes, const NetMessage &message) {
  writer.putBounded(message.ack, 0, MAX_FRAME);
  writer.putBounded(message.first_frame, 0, MAX_FRAME);
  const size_t count_at = bytes.size();
  writer.putByte(0);
  int count = 0;
  InputFrame::HeldSet held;
  for (const InputFrame &frame : message.inputs) {
    if (count == net::MAX_INPUTS) break;
    const size_t frame_at = bytes.size();
    putFrame(writer, frame, held);
    if (bytes.size() > net::MAX_MESSAGE_SIZE) {
      bytes.resize(frame_at);
      break;
    }
    held = frame.getHeld();
    count++;
  }
  // No frame at all is no message: the reader refuses it, so the sender must know.
  if (count == 0 || message.first_frame > MAX_FRAME - count) writer.fail();
  bytes[count_at] = static_cast<uint8_t>(count);
}

/// Reads a message within its bounds; the first failure stops it and keeps its reason.
class Reader {
 public:
  Reader(const uint8_t *data, size_t size) : next(data), end(data + size) {}

  bool getByte(uint8_t &byte) {
    if (next == end) return fail("truncated");
    byte = *next++;
    return true;
  }

  /// An unsigned LEB128 number in its shortest form, of at most 64 bits.
  bool getNumber(uint64_t &number) {
    number = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      uint8_t byte = 0;
      if (!getByte(byte)) return false;
      const uint64_t bits = byte & 0x7f;
      if (shift == 63 && bits > 1) return fail("number over 64 bits");
      number |= bits << shift;
      if ((byte & 0x80) == 0) {
        // A last byte of zero after others adds nothing: the same number said longer.
        if (byte == 0 && shift > 0) return fail("overlong number");
        return true;
      }
    }
    return fail("overlong number");
  }

  /// A number within [0, high]; `what` names it in the reason.
  bool getBounded(int64_t &number, int64_t high, const char *what) {
    uint64_t value = 0;
    if (!getNumber(value)) return false;
    if (value > static_cast<uint64_t>(high)) {
      return fail(std::string(what) + " " + std::to_string(value) + " out of range");
    }
    number = static_cast<int64_t>(value);
    return true;
  }

  bool getSigned(int64_t &number) {
    uint64_t zigzag = 0;
    if (!getNumber(zigzag)) return false;
    number = static_cast<int64_t>(zigzag >> 1) ^ -static_cast<int64_t>(zigzag & 1);
    return true;
  }

  bool getHash(uint64_t &hash) {
    hash = 0;
    for (int i = 0; i < 8; i++) {
      uint8_t byte = 0;
      if (!getByte(byte)) return false;
      hash |= static_cast<uint64_t>(byte) << (8 * i);
    }
    return true;
  }

  bool atEnd() const { return next == end; }

  bool fail(const std::string &reason) {
    error = reason;
    return false;
  }

  const std::string &getError() const { return error; }

 private:
  const uint8_t *next;
  const uint8_t *end;
  std::string error;
};

bool readHello(Reader &reader, NetMessage &message) {
  int64_t version = 0;
  uint8_t length = 0;
  if (!reader.getBounded(version, INT32_MAX, "protocol version") || !reader.getByte(length)) {
    return false;
  }
  message.protocol_version = static_cast<int>(version);
  if (length > replay::MAX_GAME_VERSION) {
    return reader.fail("game version of " + std::to_string(length) + " characters");
  }
  for (int i = 0; i < length; i++) {
    uint8_t byte = 0;
    if (!reader.getByte(byte)) return false;
    if (byte < ' ' || byte > '~') return reader.fail("game version not printable");
    message.game_version += static_cast<char>(byte);
  }
  return reader.getHash(message.data_hash);
}

bool readStart(Reader &reader, NetMessage &message) {
  uint64_t delay = 0;
  if (!reader.getNumber(delay)) return false;
  if (delay < static_cast<uint64_t>(net::MIN_INPUT_DELAY) ||
      delay > static_cast<uint64_t>(net::MAX_INPUT_DELAY)) {
    return reader.fail("input delay " + std::to_string(delay) + " out of range");
  }
  message.input_delay = static_cast<int>(delay);
  return true;
}

bool readEvent(Reader &reader, InputEvent &event) {
  uint8_t kind = 0;
  if (!reader.getByte(kind)) return false;
  if (kind >= KIND_COUNT) return reader.fail("unknown event kind " + std::to_string(kind));
  event.kind = static_cast<InputEvent::Kind>(kind);
  event.code = UNDEFINED_MOUSE_BUTTON;
  if (event.kind != InputEvent::MOUSE_MOVE) {
    uint8_t code = 0;
    if (!reader.getByte(code)) return false;
    const bool key = isKey(event.kind);
    if (code != replay::UNDEFINED_CODE && code >= (key ? KEY_COUNT : BUTTON_COUNT)) {
      return reader.fail((key ? "key " : "button ") + std::to_string(code) + " out of range");
    }
    event.code = code == replay::UNDEFINED_CODE ? -1 : code;
  }
  if (hasPosition(event.kind)) {
    int64_t x = 0;
    int64_t y = 0;
    if (!reader.getSigned(x) || !reader.getSigned(y)) return false;
    if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) {
      return reader.fail("position out of range");
    }
    event.position = Position(static_cast<int>(x), static_cast<int>(y));
  }
  return true;
}

/// A frame whose held set is `held` with the frame's changes, which it then holds.
bool readFrame(Reader &reader, InputFrame &frame, InputFrame::HeldSet &held) {
  int64_t events = 0;
  if (!reader.getBounded(events, InputFrame::MAX_EVENTS, "event count")) return false;
  for (int64_t i = 0; i < events; i++) {
    InputEvent event{};
    if (!readEvent(reader, event)) return false;
    frame.addEvent(event);
  }
  int64_t changes = 0;
  if (!reader.getBounded(changes, InputFrame::HELD_COUNT, "held change count")) return false;
  int last = -1;
  for (int64_t i = 0; i < changes; i++) {
    uint8_t index = 0;
    if (!reader.getByte(index)) return false;
    if (index >= InputFrame::HELD_COUNT) {
      return reader.fail("held index " + std::to_string(index) + " out of range");
    }
    // In rising order, as the encoder writes them: each flips once and one frame has one form.
    if (index <= last) return reader.fail("held changes out of order");
    last = index;
    held.flip(index);
  }
  frame.setHeld(held);
  return true;
}

bool readInputs(Reader &reader, NetMessage &message) {
  int64_t count = 0;
  if (!reader.getBounded(message.ack, MAX_FRAME, "ack") ||
      !reader.getBounded(message.first_frame, MAX_FRAME, "first frame") ||
      !reader.getBounded(count, net::MAX_INPUTS, "input count")) {
    return false;
  }
  if (count == 0) return reader.fail("input count 0 out of range");
  if (message.first_frame > MAX_FRAME - count) return reader.fail("last frame out of range");
  message.inputs.resize(static_cast<size_t>(count));
  InputFrame::HeldSet held;
  for (InputFrame &frame : message.inputs) {
    if (!readFrame(reader, frame, held)) return false;
  }
  return true;
}

bool readMessage(Reader &reader, NetMessage &message) {
  uint8_t type = 0;
  if (!reader.getByte(type)) return false;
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
      if (!reader.getBounded(message.frame, MAX_FRAME, "frame") || !reader.getHash(message.hash)) {
        return false;
      }
      break;
    case NetMessage::LEAVE:
    case NetMessage::BUSY:
      break;
    default:
      return reader.fail("unknown message type " + std::to_string(type));
  }
  if (!reader.atEnd()) return reader.fail("trailing bytes");
  return true;
}

}  // namespace

std::vector<uint8_t> encodeMessage(const NetMessage &message) {
  std::vector<uint8_t> bytes;
  Writer writer(bytes);
  writer.putByte(message.type);
  switch (message.type) {
    case NetMessage::HELLO: {
      writer.putBounded(message.protocol_version, 0, INT32_MAX);
      const std::string &version = message.game_version;
      if (version.size() > replay::MAX_GAME_VERSION) {
        writer.fail();
        break;
      }
      writer.putByte(static_cast<uint8_t>(version.size()));
      for (char c : version) {
        if (c < ' ' || c > '~') writer.fail();
        writer.putByte(static_cast<uint8_t>(c));
      }
      writer.putHash(message.data_hash);
      break;
    }
    case NetMessage::START:
      writer.putBounded(message.input_delay, net::MIN_INPUT_DELAY, net::MAX_INPUT_DELAY);
      break;
    case NetMessage::INPUTS:
      putInputs(writer, bytes, message);
      break;
    case NetMessage::HASH:
      writer.putBounded(message.frame, 0, MAX_FRAME);
      writer.putHash(message.hash);
      break;
    case NetMessage::LEAVE:
    case NetMessage::BUSY:
      break;
    default:
      writer.fail();
  }
  if (!writer.isValid() || bytes.size() > net::MAX_MESSAGE_SIZE) bytes.clear();
  return bytes;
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
  Reader reader(data, size);
  NetMessage decoded;
  if (!readMessage(reader, decoded)) {
    error = reader.getError();
    return false;
  }
  message = std::move(decoded);
  return true;
}

}  // namespace bw
