// libFuzzer target: feeds arbitrary bytes to the network message decoder, as a peer could
// send them. Nothing may crash, leak or read out of bounds, and what the decoder gives must
// keep its promises: a refused message leaves a clean message and a reason; an accepted one
// is within every bound, encodes back to the very same bytes, and decodes from those to the
// same message.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "EventMouse.h"
#include "InputFrame.h"
#include "NetMessage.h"
#include "ReplayFormat.h"

namespace {

// A broken promise of the codec: reported as a crash, with the input that caused it.
void check(bool holds, const char *what) {
  if (!holds) {
    std::fprintf(stderr, "net_fuzzer: %s\n", what);
    std::abort();
  }
}

bool sameMessage(const bw::NetMessage &a, const bw::NetMessage &b) {
  return a.type == b.type && a.protocol_version == b.protocol_version &&
         a.game_version == b.game_version && a.data_hash == b.data_hash &&
         a.input_delay == b.input_delay && a.ack == b.ack && a.first_frame == b.first_frame &&
         a.inputs == b.inputs && a.frame == b.frame && a.hash == b.hash;
}

// What an earlier decode could have left in the message the next one is read into.
bw::NetMessage staleMessage() {
  bw::NetMessage message;
  message.type = bw::NetMessage::INPUTS;
  message.protocol_version = 7;
  message.game_version = "stale";
  message.data_hash = 1;
  message.input_delay = 3;
  message.ack = 11;
  message.first_frame = 12;
  bw::InputFrame frame;
  frame.addEvent({bw::InputEvent::KEY_PRESS, bw::Input::W, bw::Position()});
  frame.setKeyHeld(bw::Input::W, true);
  message.inputs.assign(3, frame);
  message.frame = 13;
  message.hash = 14;
  return message;
}

// Every value of an accepted message is one the format can say.
void checkBounds(const bw::NetMessage &message) {
  check(message.game_version.size() <= bw::replay::MAX_GAME_VERSION,
        "a game version longer than the format allows");
  for (char c : message.game_version) check(c >= ' ' && c <= '~', "an unprintable game version");
  check(message.ack >= 0 && message.ack <= INT32_MAX, "an ack out of range");
  check(message.frame >= 0 && message.frame <= INT32_MAX, "a hash frame out of range");
  if (message.type == bw::NetMessage::START) {
    check(message.input_delay >= bw::net::MIN_INPUT_DELAY &&
              message.input_delay <= bw::net::MAX_INPUT_DELAY,
          "an input delay out of range");
  }
  if (message.type != bw::NetMessage::INPUTS) {
    check(message.inputs.empty(), "inputs in a message of another type");
    return;
  }
  const int64_t count = static_cast<int64_t>(message.inputs.size());
  check(count >= 1 && count <= bw::net::MAX_INPUTS, "an input count out of range");
  check(message.first_frame >= 0 && message.first_frame + count <= INT32_MAX,
        "frames out of range");
  for (const bw::InputFrame &frame : message.inputs) {
    const std::vector<bw::InputEvent> &events = frame.getEvents();
    check(events.size() <= static_cast<size_t>(bw::InputFrame::MAX_EVENTS),
          "a frame holds more events than MAX_EVENTS");
    for (const bw::InputEvent &event : events) {
      const bool is_key =
          event.kind == bw::InputEvent::KEY_PRESS || event.kind == bw::InputEvent::KEY_RELEASE;
      const int last_code = is_key                                      ? bw::Input::NUM0
                            : event.kind == bw::InputEvent::MOUSE_CLICK ? bw::MOUSE_MIDDLE
                                                                        : -1;
      check(event.kind >= bw::InputEvent::KEY_PRESS && event.kind <= bw::InputEvent::WINDOW_CLOSE,
            "an event of an unknown kind");
      check(event.code >= -1 && event.code <= last_code, "an event's key or button out of range");
    }
  }
}

// The frames repeated past what one message holds: the encoder must carry a prefix of them
// that fits, at least as many as the accepted message held.
void checkTruncation(const bw::NetMessage &message) {
  bw::NetMessage longer = message;
  longer.first_frame = 0;
  while (static_cast<int>(longer.inputs.size()) <= bw::net::MAX_INPUTS) {
    longer.inputs.insert(longer.inputs.end(), message.inputs.begin(), message.inputs.end());
  }
  const std::vector<uint8_t> bytes = bw::encodeMessage(longer);
  check(!bytes.empty() && bytes.size() <= bw::net::MAX_MESSAGE_SIZE,
        "a long INPUTS message is not cut to fit");
  bw::NetMessage decoded;
  std::string error;
  check(bw::decodeMessage(bytes.data(), bytes.size(), decoded, error),
        "a cut INPUTS message is refused");
  const size_t carried = decoded.inputs.size();
  check(carried >= message.inputs.size(), "a cut INPUTS message drops frames that fit");
  longer.inputs.resize(carried);
  check(sameMessage(decoded, longer), "a cut INPUTS message is not the first frames");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  bw::NetMessage message = staleMessage();
  std::string error = "stale";
  if (!bw::decodeMessage(data, size, message, error)) {
    check(!error.empty() && error != "stale", "a message refused without a reason");
    check(sameMessage(message, bw::NetMessage()), "a refused message leaves stale fields");
    return 0;
  }
  check(error.empty(), "an accepted message with a reason");
  check(size >= 1 && size <= bw::net::MAX_MESSAGE_SIZE, "an accepted message of a wrong size");
  checkBounds(message);

  const std::vector<uint8_t> encoded = bw::encodeMessage(message);
  check(encoded == std::vector<uint8_t>(data, data + size),
        "an accepted message encodes to other bytes");
  bw::NetMessage again = staleMessage();
  check(bw::decodeMessage(encoded.data(), encoded.size(), again, error),
        "an encoded message is refused");
  check(sameMessage(again, message), "a message decodes differently after encoding");

  if (message.type == bw::NetMessage::INPUTS) checkTruncation(message);
  return 0;
}
