/*
 * Turns frames of input into bytes and back, storing held keys and buttons as differences from the
 * frame before. putFrame and getFrame each finish by saving the frame's held set, and the next
 * call works from it. The writing and the reading codec must therefore start from the same held
 * set and go through the same changes in the same order. The limits for kinds and codes are shared
 * by both directions, so a new event kind has to be fitted into both.
 */
#include "InputFrameCodec.h"

namespace bw {

namespace {

const uint8_t KIND_COUNT = InputEvent::WINDOW_CLOSE + 1;
const int KEY_COUNT = Input::NUM0 + 1;
const int BUTTON_COUNT = MOUSE_MIDDLE + 1;

bool isKey(InputEvent::Kind kind) {
  return kind == InputEvent::KEY_PRESS || kind == InputEvent::KEY_RELEASE;
}

bool hasCode(InputEvent::Kind kind) { return isKey(kind) || kind == InputEvent::MOUSE_CLICK; }

bool hasPosition(InputEvent::Kind kind) {
  return kind == InputEvent::MOUSE_CLICK || kind == InputEvent::MOUSE_MOVE;
}

}  // namespace

void InputFrameCodec::reset() { held.reset(); }

// Changes nothing in the codec. A caller may leave an idle frame out without upsetting the next
// one, because the saved held set already equals the idle frame's.
bool InputFrameCodec::isIdle(const InputFrame &frame) const {
  return frame.getEvents().empty() && frame.getHeld() == held;
}

void InputFrameCodec::putFrame(ByteWriter &writer, const InputFrame &frame) {
  const std::vector<InputEvent> &events = frame.getEvents();
  writer.putBounded(static_cast<int64_t>(events.size()), 0, InputFrame::MAX_EVENTS);
  for (const InputEvent &event : events) putEvent(writer, event);
  // XOR leaves just the bits that differ. If bit 4 was held before and bit 31 is held now, the
  // count is 2 and the bytes are 4 and 31; the reader flips both and ends with bit 31 alone.
  const InputFrame::HeldSet changed = frame.getHeld() ^ held;
  writer.putNumber(changed.count());
  for (int i = 0; i < InputFrame::HELD_COUNT; i++) {
    if (changed.test(i)) writer.putByte(static_cast<uint8_t>(i));
  }
  held = frame.getHeld();
}

bool InputFrameCodec::getFrame(ByteReader &reader, InputFrame &frame) {
  frame.clearEvents();
  int64_t events = 0;
  if (!reader.getBounded(events, InputFrame::MAX_EVENTS, "event count")) return false;
  for (int64_t i = 0; i < events; i++) {
    InputEvent event{};
    if (!getEvent(reader, event)) return false;
    frame.addEvent(event);
  }
  int64_t changes = 0;
  if (!reader.getBounded(changes, InputFrame::HELD_COUNT, "held change count")) return false;
  // Works on a copy, so a failure halfway leaves the codec's held set as it was. The caller's
  // frame may by then already contain some of the events.
  InputFrame::HeldSet now_held = held;
  // Starts below zero so that index 0 can be the first change.
  int last = -1;
  for (int64_t i = 0; i < changes; i++) {
    uint8_t index = 0;
    if (!reader.getByte(index)) return false;
    if (index >= InputFrame::HELD_COUNT) {
      return reader.fail("held index " + std::to_string(index) + " out of range");
    }
    // In rising order, as the writer puts them: each flips once and a frame has one form.
    if (index <= last) return reader.fail("held changes out of order");
    last = index;
    now_held.flip(index);
  }
  held = now_held;
  frame.setHeld(held);
  return true;
}

void InputFrameCodec::putEvent(ByteWriter &writer, const InputEvent &event) {
  // Refusing does not end the function: the bytes still follow, so the caller has to rely on the
  // writer's note and not on the output's length.
  if (event.kind < 0 || event.kind >= KIND_COUNT) writer.refuse();
  writer.putByte(static_cast<uint8_t>(event.kind));
  if (hasCode(event.kind)) {
    const int limit = isKey(event.kind) ? KEY_COUNT : BUTTON_COUNT;
    if (event.code < -1 || event.code >= limit) writer.refuse();
    writer.putByte(event.code < 0 ? UNDEFINED_CODE : static_cast<uint8_t>(event.code));
  }
  if (hasPosition(event.kind)) {
    writer.putSigned(event.position.getX());
    writer.putSigned(event.position.getY());
  }
}

bool InputFrameCodec::getEvent(ByteReader &reader, InputEvent &event) {
  uint8_t kind = 0;
  if (!reader.getByte(kind)) return false;
  if (kind >= KIND_COUNT) return reader.fail("unknown event kind " + std::to_string(kind));
  event.kind = static_cast<InputEvent::Kind>(kind);
  // Moves and close requests have no code byte. They get the same code that InputManager and
  // addCloseRequest give them, so a frame read back compares equal to the one written.
  event.code = UNDEFINED_MOUSE_BUTTON;
  if (hasCode(event.kind)) {
    uint8_t code = 0;
    if (!reader.getByte(code)) return false;
    const bool key = isKey(event.kind);
    // UNDEFINED_CODE is let through before the range test, which would otherwise reject 255 as too
    // large.
    if (code != UNDEFINED_CODE && code >= (key ? KEY_COUNT : BUTTON_COUNT)) {
      return reader.fail((key ? "key " : "button ") + std::to_string(code) + " out of range");
    }
    event.code = code == UNDEFINED_CODE ? -1 : code;
  }
  if (hasPosition(event.kind)) {
    int x = 0;
    int y = 0;
    if (!reader.getCoordinate(x) || !reader.getCoordinate(y)) return false;
    event.position = Position(x, y);
  }
  return true;
}

}  // namespace bw
