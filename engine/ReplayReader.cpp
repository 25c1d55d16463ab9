/*
 * Loads a replay into memory, checks its header, and then hands out one frame or hash per call of
 * next. The reading functions count frames in frames_read and compare that count with the hash
 * schedule and with the frame numbers in the file, so a missing, misplaced or surplus hash is
 * refused. Faults in the bytes end in corrupt or cutShort, which store the message and set done;
 * from then on next repeats the same result. An open has to succeed before next gives records.
 */
#include "ReplayReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace bw {

namespace {

/// Reads the whole of an open regular file of at most replay::MAX_FILE_SIZE bytes into
/// `bytes`; false with the reason otherwise.
bool readOpenFile(int fd, std::vector<uint8_t> &bytes, std::string &reason) {
  struct stat status {};
  // The check is made on the open descriptor, not on the path, so it concerns the very file that
  // is read.
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    reason = "cannot open: not a regular file";
    return false;
  }
  const std::string too_large = "cannot open: larger than the " +
                                std::to_string(replay::MAX_FILE_SIZE) +
                                " bytes a replay file may hold";
  if (static_cast<uint64_t>(status.st_size) > replay::MAX_FILE_SIZE) {
    reason = too_large;
    return false;
  }
  bytes.reserve(static_cast<size_t>(status.st_size));
  // The file may have grown since: the limit holds for what is read too.
  uint8_t chunk[65536];
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof(chunk));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      reason = std::string("cannot read: ") + strerror(errno);
      return false;
    }
    if (got == 0) return true;
    // The sum is tested before the chunk is added, so the buffer never holds more than the limit.
    if (bytes.size() + static_cast<size_t>(got) > replay::MAX_FILE_SIZE) {
      reason = too_large;
      return false;
    }
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
}

/// Reads a whole regular file into `bytes`; false with the reason otherwise.
bool readRegularFile(const std::string &path, std::vector<uint8_t> &bytes, std::string &reason) {
  // Not blocking, so that a pipe is refused at once instead of waiting for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    reason = std::string("cannot open: ") + strerror(errno);
    return false;
  }
  const bool whole = readOpenFile(fd, bytes, reason);
  close(fd);
  return whole;
}

}  // namespace

ReplayReader::ReplayReader()
    : opened(false),
      frames_read(0),
      idle_left(0),
      hashed_frames(0),
      hash_frame(0),
      hash(0),
      finished(END),
      done(false) {}

int ReplayReader::open(const std::string &new_path) {
  std::vector<uint8_t> bytes;
  std::string reason;
  if (!readRegularFile(new_path, bytes, reason)) {
    path = new_path;
    error = path + ": " + reason;
    return -1;
  }
  return openBytes(std::move(bytes), new_path);
}

int ReplayReader::openBytes(std::vector<uint8_t> bytes, const std::string &name) {
  path = name;
  data = std::move(bytes);
  // The reader points into data, so it is made only after the bytes have moved to their final
  // place.
  reader = ByteReader(data.data(), data.size());
  codec.reset();
  frame = InputFrame();
  frames_read = 0;
  idle_left = 0;
  hashed_frames = 0;
  hash_frame = 0;
  hash = 0;
  finished = END;
  done = false;
  error.clear();
  // A refused header leaves done set by corrupt, so next then gives CORRUPT instead of records.
  opened = readHeader() == 0;
  return opened ? 0 : -1;
}

int ReplayReader::readHeader() {
  uint8_t magic[sizeof(replay::MAGIC)];
  for (uint8_t &byte : magic) {
    if (!reader.getByte(byte)) {
      corrupt(reader.getOffset(), "too short to be a replay file");
      return -1;
    }
  }
  if (memcmp(magic, replay::MAGIC, sizeof(magic)) != 0) {
    corrupt(0, "not a replay file");
    return -1;
  }
  uint8_t version = 0;
  uint8_t length = 0;
  if (!reader.getByte(version) || !reader.getByte(length)) {
    corrupt(reader.getOffset(), "the header stops short");
    return -1;
  }
  if (version != replay::FORMAT_VERSION) {
    // The magic takes bytes 0 to 3, which puts the version at byte 4 and the text length at byte
    // 5.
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
    if (!reader.getByte(byte)) {
      corrupt(reader.getOffset(), "the header stops short");
      return -1;
    }
    // ReplayPlayer shows this text in its messages, so just printable ASCII, space to tilde, is
    // let in; the offset is one back because the byte has already been read.
    if (byte < ' ' || byte > '~') {
      corrupt(reader.getOffset() - 1, "the game version is not printable text");
      return -1;
    }
    header.game_version += static_cast<char>(byte);
  }
  if (!reader.getWord64(header.data_hash)) {
    corrupt(reader.getOffset(), "the header stops short");
    return -1;
  }
  return 0;
}

const ReplayHeader &ReplayReader::getHeader() const { return header; }

ReplayReader::Record ReplayReader::next() {
  if (done) return finished;
  if (!opened) return corrupt(0, "the file is not open");
  // An idle run is given out frame by frame: 'I' with 5 returns one frame from readIdleRun and
  // leaves 4 to be returned here without reading further bytes.
  if (idle_left > 0) {
    idle_left--;
    frames_read++;
    frame.clearEvents();
    return FRAME;
  }
  const size_t start = reader.getOffset();
  uint8_t tag = 0;
  if (!reader.getByte(tag)) return cutShort();
  // At 30 frames with none hashed yet, the next tag has to be 'H', even if the game ended there;
  // after that hash the next is due at 60, so 'E' may follow at 30.
  const bool hash_due = frames_read > 0 && frames_read == nextHashFrame();
  if (hash_due && tag != replay::HASH_RECORD) {
    return corrupt(start, "no state hash after frame " + std::to_string(frames_read));
  }
  switch (tag) {
    case replay::IDLE_RECORD:
      return readIdleRun(start);
    case replay::FRAME_RECORD:
      return readFrame(start);
    case replay::HASH_RECORD:
      return readHash(start, HASH);
    case replay::END_RECORD:
      return readHash(start, END);
    default:
      return corrupt(start, "an unknown record");
  }
}

const InputFrame &ReplayReader::getFrame() const { return frame; }

int64_t ReplayReader::getFramesRead() const { return frames_read; }

int64_t ReplayReader::getHashFrame() const { return hash_frame; }

uint64_t ReplayReader::getHash() const { return hash; }

const std::string &ReplayReader::getError() const { return error; }

ReplayReader::Record ReplayReader::readIdleRun(size_t start) {
  // One run can add up to 30 frames, so refusing this close to MAX_FRAMES keeps the count from
  // passing it.
  if (frames_read >= replay::MAX_FRAMES - replay::HASH_INTERVAL) {
    return corrupt(start, "too many frames");
  }
  uint64_t count = 0;
  if (!reader.getNumber(count)) return refused();
  if (count == 0) return corrupt(start, "an idle run of 0 frames");
  // The difference is at least 1 here, because next insists on the hash once the count reaches it.
  // With 25 frames read and a hash due at 30, a run of 5 is accepted and one of 6 refused.
  if (count > static_cast<uint64_t>(nextHashFrame() - frames_read)) {
    return corrupt(start, "an idle run of " + std::to_string(count) +
                              " frames passes the state hash due after frame " +
                              std::to_string(nextHashFrame()));
  }
  idle_left = static_cast<int64_t>(count) - 1;
  frames_read++;
  frame.clearEvents();
  return FRAME;
}

ReplayReader::Record ReplayReader::readFrame(size_t start) {
  if (frames_read >= replay::MAX_FRAMES - replay::HASH_INTERVAL) {
    return corrupt(start, "too many frames");
  }
  if (!codec.getFrame(reader, frame)) return refused();
  // The count grows only after a frame has been read whole, so cutShort names the number of
  // complete frames.
  frames_read++;
  return FRAME;
}

ReplayReader::Record ReplayReader::readHash(size_t start, Record kind) {
  uint64_t frames = 0;
  if (!reader.getNumber(frames) || !reader.getWord64(hash)) return refused();
  if (frames != static_cast<uint64_t>(frames_read)) {
    return corrupt(start, "a state hash for frame " + std::to_string(frames) + " after frame " +
                              std::to_string(frames_read));
  }
  hash_frame = frames_read;
  if (kind == HASH) {
    // A closing record does not go through this test, so it can come between two hashes, say after
    // 47 frames, where a plain hash is refused.
    if (frames_read == 0 || frames_read != nextHashFrame()) {
      return corrupt(start, "a state hash where none is due");
    }
    hashed_frames = frames_read;
    return HASH;
  }
  if (!reader.atEnd()) return corrupt(reader.getOffset(), "data after the closing record");
  done = true;
  finished = END;
  return END;
}

ReplayReader::Record ReplayReader::refused() {
  // Running out of bytes and a bad value are told apart, so a recording that broke off is not
  // called corrupt.
  if (reader.isCutShort()) return cutShort();
  return corrupt(reader.getErrorOffset(), reader.getError());
}

ReplayReader::Record ReplayReader::cutShort() {
  error = path + ": cut short at frame " + std::to_string(frames_read) + " (byte " +
          std::to_string(reader.getOffset()) + "): the file ends before its closing record";
  done = true;
  finished = CUT_SHORT;
  return CUT_SHORT;
}

ReplayReader::Record ReplayReader::corrupt(size_t at, const std::string &reason) {
  error = path + ": byte " + std::to_string(at) + ": " + reason;
  done = true;
  finished = CORRUPT;
  return CORRUPT;
}

int64_t ReplayReader::nextHashFrame() const { return hashed_frames + replay::HASH_INTERVAL; }

}  // namespace bw
