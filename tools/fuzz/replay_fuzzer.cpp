// libFuzzer target: feeds arbitrary bytes as a replay to the replay reader and reads
// it record by record to its end, as the player does, looking at every frame's events and
// held keys. Nothing may crash, leak, hang or read out of bounds, and what the reader
// gives must keep its promises: bounded frames, frame counts that add up, a reason for
// every failure.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "EventMouse.h"
#include "InputFrame.h"
#include "ReplayFormat.h"
#include "ReplayReader.h"

namespace {

// A broken promise of the reader: reported as a crash, with the input that caused it.
void check(bool holds, const char *what) {
  if (!holds) {
    std::fprintf(stderr, "replay_fuzzer: %s\n", what);
    std::abort();
  }
}

// Reads every event and held key of the frame, so that any stale or out of bounds memory
// behind them is touched, and checks each is one the format can say.
uint64_t readFrame(const bw::InputFrame &frame) {
  const std::vector<bw::InputEvent> &events = frame.getEvents();
  check(events.size() <= static_cast<size_t>(bw::InputFrame::MAX_EVENTS),
        "a frame holds more events than MAX_EVENTS");
  uint64_t sum = 0;
  for (const bw::InputEvent &event : events) {
    const bool is_key =
        event.kind == bw::InputEvent::KEY_PRESS || event.kind == bw::InputEvent::KEY_RELEASE;
    const int last_code = is_key                                      ? bw::Input::NUM0
                          : event.kind == bw::InputEvent::MOUSE_CLICK ? bw::MOUSE_MIDDLE
                                                                      : bw::UNDEFINED_MOUSE_BUTTON;
    check(event.kind >= bw::InputEvent::KEY_PRESS && event.kind <= bw::InputEvent::WINDOW_CLOSE,
          "an event of an unknown kind");
    check(event.code >= -1 && event.code <= last_code, "an event's key or button out of range");
    sum += static_cast<uint64_t>(event.kind) + static_cast<uint64_t>(event.code) +
           static_cast<uint64_t>(event.position.getX()) +
           static_cast<uint64_t>(event.position.getY());
  }
  return sum + frame.getHeld().count();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  bw::ReplayReader reader;
  if (reader.openBytes(std::vector<uint8_t>(data, data + size), "input") != 0) {
    check(!reader.getError().empty(), "open failed without a reason");
    return 0;
  }
  check(reader.getHeader().game_version.size() <= bw::replay::MAX_GAME_VERSION,
        "a game version longer than the format allows");
  // Every record takes at least a byte and an idle run of two bytes gives at most one
  // hash interval of frames, so a reader that keeps going past this is stuck.
  const size_t limit = (size + 1) * bw::replay::HASH_INTERVAL;
  bw::ReplayReader::Record record = bw::ReplayReader::FRAME;
  uint64_t sum = 0;
  for (size_t i = 0;; i++) {
    check(i <= limit, "the reader gives more records than the file can hold");
    const int64_t frames_before = reader.getFramesRead();
    record = reader.next();
    sum += readFrame(reader.getFrame());
    if (record == bw::ReplayReader::FRAME) {
      check(reader.getFramesRead() == frames_before + 1, "a frame that is not counted once");
    } else if (record == bw::ReplayReader::HASH) {
      check(reader.getHashFrame() > 0 && reader.getHashFrame() % bw::replay::HASH_INTERVAL == 0,
            "a state hash off the hash interval");
    } else {
      break;
    }
  }
  if (record == bw::ReplayReader::END) {
    check(reader.getHashFrame() == reader.getFramesRead(), "an end that miscounts the frames");
  } else {
    check(!reader.getError().empty(), "a replay cut short or corrupt without a reason");
  }
  check(reader.next() == record, "the last record changes when read again");
  // Keeps the frame reading from being optimised away.
  volatile uint64_t sink = sum + reader.getHash() + reader.getError().size();
  (void)sink;
  return 0;
}
