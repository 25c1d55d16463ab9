/*
 * Builds records in a memory buffer and passes them to a stdio file. Idle frames are only counted,
 * and the count is put out as one record before the next record of another kind, so the order of
 * frames is kept. Errors stay in failed until a new file is opened; the stream is flushed and
 * checked after the header, at each hash and at the end.
 */
#include "ReplayWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "LogManager.h"

namespace bw {

ReplayWriter::ReplayWriter() : file(nullptr), idle_run(0), failed(false) {}

ReplayWriter::~ReplayWriter() {
  // A file still open here was never finished, so it lacks the closing record that ReplayReader
  // expects at the end.
  if (file != nullptr) fclose(file);
}

int ReplayWriter::open(const std::string &new_path, const ReplayHeader &header) {
  path = new_path;
  file = createRegularFile();
  if (file == nullptr) return -1;
  records.clear();
  codec.reset();
  idle_run = 0;
  failed = false;
  records.putBytes(replay::MAGIC, sizeof(replay::MAGIC));
  records.putByte(replay::FORMAT_VERSION);
  // Cutting the text to 32 characters lets its length fit one byte and stay within what
  // ReplayReader accepts.
  const std::string version = header.game_version.substr(0, replay::MAX_GAME_VERSION);
  records.putByte(static_cast<uint8_t>(version.size()));
  records.putBytes(version.data(), version.size());
  records.putWord64(header.data_hash);
  writeRecords();
  return checkWritten();
}

int ReplayWriter::writeFrame(const InputFrame &frame) {
  if (file == nullptr) return -1;
  if (codec.isIdle(frame)) {
    // Three idle frames in a row write nothing yet; they become 'I' 3 when something else follows.
    idle_run++;
    return failed ? -1 : 0;
  }
  putIdleRun();
  records.putByte(replay::FRAME_RECORD);
  codec.putFrame(records, frame);
  if (!records.isValid() && !failed) {
    LogManager::getInstance().writeLog("Replay: cannot write %s: a frame of input out of range",
                                       path.c_str());
    failed = true;
  }
  writeRecords();
  return failed ? -1 : 0;
}

int ReplayWriter::writeHash(int64_t frames, uint64_t hash) {
  if (file == nullptr) return -1;
  putHashRecord(replay::HASH_RECORD, frames, hash);
  return checkWritten();
}

int ReplayWriter::finish(int64_t frames, uint64_t hash) {
  if (file == nullptr) return -1;
  putHashRecord(replay::END_RECORD, frames, hash);
  int result = checkWritten();
  if (fclose(file) != 0 && result == 0) {
    LogManager::getInstance().writeLog("Replay: cannot write %s: %s", path.c_str(),
                                       strerror(errno));
    result = -1;
  }
  // With the pointer cleared, the destructor does not close the file again and later writes return
  // -1.
  file = nullptr;
  return result;
}

bool ReplayWriter::isOpen() const { return file != nullptr; }

FILE *ReplayWriter::createRegularFile() {
  // Not blocking, so that a pipe nobody reads is refused at once rather than waited on; and
  // not truncating before the file is known to be regular.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  struct stat status {};
  const bool regular = fd >= 0 && fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  // A pipe without a reader cannot even be opened without blocking.
  if (!regular && (fd >= 0 || errno == ENXIO)) {
    if (fd >= 0) close(fd);
    LogManager::getInstance().writeLog("Replay: cannot create %s: not a regular file",
                                       path.c_str());
    return nullptr;
  }
  FILE *opened = fd >= 0 && ftruncate(fd, 0) == 0 ? fdopen(fd, "wb") : nullptr;
  if (opened == nullptr) {
    LogManager::getInstance().writeLog("Replay: cannot create %s: %s", path.c_str(),
                                       strerror(errno));
    // The descriptor is still ours when fdopen has not taken it over; it is closed after logging
    // because close may change the errno that the message needs.
    if (fd >= 0) close(fd);
  }
  return opened;
}

void ReplayWriter::putHashRecord(uint8_t tag, int64_t frames, uint64_t hash) {
  putIdleRun();
  records.putByte(tag);
  records.putNumber(static_cast<uint64_t>(frames));
  records.putWord64(hash);
  writeRecords();
}

void ReplayWriter::putIdleRun() {
  if (idle_run == 0) return;
  records.putByte(replay::IDLE_RECORD);
  records.putNumber(idle_run);
  idle_run = 0;
}

void ReplayWriter::writeRecords() {
  // A failed write is not looked at here: it leaves the stream's error flag set, which
  // checkWritten sees later.
  fwrite(records.getBytes().data(), 1, records.size(), file);
  records.clear();
}

int ReplayWriter::checkWritten() {
  if (fflush(file) != 0 || ferror(file)) {
    // Only the first failure is logged, though later calls still return -1.
    if (!failed) {
      LogManager::getInstance().writeLog("Replay: cannot write %s: %s", path.c_str(),
                                         strerror(errno));
    }
    failed = true;
  }
  return failed ? -1 : 0;
}

}  // namespace bw
