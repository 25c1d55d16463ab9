#include "ReplayReader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace bw {

namespace {

const uint8_t KIND_COUNT = 4;
const uint8_t BUTTON_COUNT = 3;

}  // namespace

ReplayReader::ReplayReader()
    : file(nullptr),
      offset(0),
      overlong(false),
      frames_read(0),
      idle_left(0),
      hashed_frames(0),
      hash_frame(0),
      hash(0),
      finished(END),
      done(false) {}

ReplayReader::~ReplayReader() {
  if (file != nullptr) fclose(file);
}

int ReplayReader::open(const std::string &new_path) {
  path = new_path;
  file = fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = path + ": cannot open: " + strerror(errno);
    return -1;
  }
  struct stat status;
  if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) {
    error = path + ": cannot open: not a regular file";
    return -1;
  }
  uint8_t magic[sizeof(replay::MAGIC)];
  for (uint8_t &byte : magic) {
    if (!getByte(byte)) {
      corrupt(offset, "too short to be a replay file");
      return -1;
    }
  }
  if (memcmp(magic, replay::MAGIC, sizeof(magic)) != 0) {
    corrupt(0, "not a replay file");
    return -1;
  }
  uint8_t version = 0;
  uint8_t length = 0;
  if (!getByte(version) || !getByte(length)) {
    corrupt(offset, "the header stops short");
    return -1;
  }
  if (version != replay::FORMAT_VERSION) {
    corrupt(4, "format version " + std::to_string(version) + ", but this program reads version " +
                   std::to_string(replay::FORMAT_VERSION));
    return -1;
  }
  if (length > replay::MAX_GAME_VERSION) {
    corrupt(5, "a game version of " + std::to_string(length) + " characters");
    return -1;
  }
  header.game_version.clear();
  for (int i = 0; i < length; i++) {
    uint8_t byte = 0;
    if (!getByte(byte)) {
      corrupt(offset, "the header stops short");
      return -1;
    }
    if (byte < ' ' || byte > '~') {
      corrupt(offset - 1, "the game version is not printable text");
      return -1;
    }
    header.game_version += static_cast<char>(byte);
  }
  if (!getHashBytes(header.data_hash)) {
    corrupt(offset, "the header stops short");
    return -1;
  }
  return 0;
}

const ReplayHeader &ReplayReader::getHeader() const { return header; }

ReplayReader::Record ReplayReader::next() {
  if (done) return finished;
  if (file == nullptr) return corrupt(0, "the file is not open");
  if (idle_left > 0) {
    idle_left--;
    frames_read++;
    frame.clearEvents();
    return FRAME;
  }
  const int64_t start = offset;
  uint8_t tag = 0;
  if (!getByte(tag)) return cutShort();
  const bool hash_due = frames_read > 0 && frames_read == nextHashFrame();
  if (hash_due && tag != replay::HASH_RECORD) {
    return corrupt(start, "no state hash after frame " + std::to_string(frames_read));
  }
  switch (tag) {
    case replay::IDLE_RECORD: {
      if (frames_read >= replay::MAX_FRAMES - replay::HASH_INTERVAL) {
        return corrupt(start, "too many frames");
      }
      uint64_t count = 0;
      if (!getNumber(count)) return overlong ? corrupt(start, "an overlong number") : cutShort();
      if (count == 0 || count > static_cast<uint64_t>(nextHashFrame() - frames_read)) {
        return corrupt(start, "an idle run of " + std::to_string(count) +
                                  " frames passes the state hash due after frame " +
                                  std::to_string(nextHashFrame()));
      }
      idle_left = static_cast<int64_t>(count) - 1;
      frames_read++;
      frame.clearEvents();
      return FRAME;
    }
    case replay::FRAME_RECORD:
      return readFrame();
    case replay::HASH_RECORD:
      return readHash(HASH);
    case replay::END_RECORD:
      return readHash(END);
    default:
      return corrupt(start, "an unknown record");
  }
}

const InputFrame &ReplayReader::getFrame() const { return frame; }

int64_t ReplayReader::getFramesRead() const { return frames_read; }

int64_t ReplayReader::getHashFrame() const { return hash_frame; }

uint64_t ReplayReader::getHash() const { return hash; }

const std::string &ReplayReader::getError() const { return error; }

bool ReplayReader::getByte(uint8_t &byte) {
  const int got = fgetc(file);
  if (got == EOF) return false;
  byte = static_cast<uint8_t>(got);
  offset++;
  return true;
}

bool ReplayReader::getNumber(uint64_t &number) {
  overlong = false;
  number = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    uint8_t byte = 0;
    if (!getByte(byte)) return false;
    const uint64_t bits = byte & 0x7f;
    if (shift == 63 && bits > 1) break;
    number |= bits << shift;
    if ((byte & 0x80) == 0) return true;
  }
  overlong = true;
  return false;
}

bool ReplayReader::getHashBytes(uint64_t &value) {
  value = 0;
  for (int i = 0; i < 8; i++) {
    uint8_t byte = 0;
    if (!getByte(byte)) return false;
    value |= static_cast<uint64_t>(byte) << (8 * i);
  }
  return true;
}

ReplayReader::Record ReplayReader::readFrame() {
  const int64_t start = offset - 1;
  if (frames_read >= replay::MAX_FRAMES - replay::HASH_INTERVAL) {
    return corrupt(start, "too many frames");
  }
  uint64_t count = 0;
  if (!getNumber(count)) return overlong ? corrupt(start, "an overlong number") : cutShort();
  if (count > static_cast<uint64_t>(InputFrame::MAX_EVENTS)) {
    return corrupt(start, std::to_string(count) + " events in one frame, more than " +
                              std::to_string(InputFrame::MAX_EVENTS));
  }
  frame.clearEvents();
  for (uint64_t i = 0; i < count; i++) {
    InputEvent event{};
    const Record result = readEvent(event);
    if (result != FRAME) return result;
    frame.addEvent(event);
  }
  uint64_t toggles = 0;
  if (!getNumber(toggles)) return overlong ? corrupt(start, "an overlong number") : cutShort();
  if (toggles > static_cast<uint64_t>(InputFrame::HELD_COUNT)) {
    return corrupt(start, std::to_string(toggles) + " held keys changed in one frame");
  }
  InputFrame::HeldSet held = frame.getHeld();
  for (uint64_t i = 0; i < toggles; i++) {
    uint8_t index = 0;
    if (!getByte(index)) return cutShort();
    if (index >= InputFrame::HELD_COUNT) {
      return corrupt(offset - 1, "held key " + std::to_string(index) + " is out of range");
    }
    held.flip(index);
  }
  frame.setHeld(held);
  frames_read++;
  return FRAME;
}

ReplayReader::Record ReplayReader::readEvent(InputEvent &event) {
  const int64_t start = offset;
  uint8_t kind = 0;
  if (!getByte(kind)) return cutShort();
  if (kind >= KIND_COUNT) return corrupt(start, "an unknown kind of event");
  event.kind = static_cast<InputEvent::Kind>(kind);
  event.code = UNDEFINED_MOUSE_BUTTON;
  if (event.kind != InputEvent::MOUSE_MOVE) {
    uint8_t code = 0;
    if (!getByte(code)) return cutShort();
    const bool is_key =
        event.kind == InputEvent::KEY_PRESS || event.kind == InputEvent::KEY_RELEASE;
    const int limit = is_key ? Input::NUM0 + 1 : BUTTON_COUNT;
    if (code != replay::UNDEFINED_CODE && code >= limit) {
      return corrupt(offset - 1, std::string(is_key ? "key " : "button ") + std::to_string(code) +
                                     " is out of range");
    }
    event.code = code == replay::UNDEFINED_CODE ? -1 : code;
  }
  if (event.kind == InputEvent::MOUSE_CLICK || event.kind == InputEvent::MOUSE_MOVE) {
    int coordinates[2] = {0, 0};
    for (int &coordinate : coordinates) {
      uint64_t zigzag = 0;
      if (!getNumber(zigzag)) return overlong ? corrupt(start, "an overlong number") : cutShort();
      const int64_t value = static_cast<int64_t>(zigzag >> 1) ^ -static_cast<int64_t>(zigzag & 1);
      if (value < INT32_MIN || value > INT32_MAX) {
        return corrupt(start, "a pointer position out of range");
      }
      coordinate = static_cast<int>(value);
    }
    event.position = Position(coordinates[0], coordinates[1]);
  }
  return FRAME;
}

ReplayReader::Record ReplayReader::readHash(Record kind) {
  const int64_t start = offset - 1;
  uint64_t frames = 0;
  if (!getNumber(frames)) return overlong ? corrupt(start, "an overlong number") : cutShort();
  if (!getHashBytes(hash)) return cutShort();
  if (frames != static_cast<uint64_t>(frames_read)) {
    return corrupt(start, "a state hash for frame " + std::to_string(frames) + " after frame " +
                              std::to_string(frames_read));
  }
  hash_frame = frames_read;
  if (kind == HASH) {
    if (frames_read == 0 || frames_read != nextHashFrame()) {
      return corrupt(start, "a state hash where none is due");
    }
    hashed_frames = frames_read;
    return HASH;
  }
  uint8_t extra = 0;
  if (getByte(extra)) return corrupt(offset - 1, "data after the closing record");
  done = true;
  finished = END;
  return END;
}

ReplayReader::Record ReplayReader::cutShort() {
  if (ferror(file)) {
    error = path + ": byte " + std::to_string(offset) + ": cannot read: " + strerror(errno);
    done = true;
    finished = CORRUPT;
    return CORRUPT;
  }
  error = path + ": cut short at frame " + std::to_string(frames_read) + " (byte " +
          std::to_string(offset) + "): the file ends before its closing record";
  done = true;
  finished = CUT_SHORT;
  return CUT_SHORT;
}

ReplayReader::Record ReplayReader::corrupt(int64_t at, const std::string &reason) {
  error = path + ": byte " + std::to_string(at) + ": " + reason;
  done = true;
  finished = CORRUPT;
  return CORRUPT;
}

int64_t ReplayReader::nextHashFrame() const { return hashed_frames + replay::HASH_INTERVAL; }

}  // namespace bw
