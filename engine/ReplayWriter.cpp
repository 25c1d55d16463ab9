#include "ReplayWriter.h"

#include <cerrno>
#include <cstring>

#include "LogManager.h"

namespace bw {

namespace {

uint8_t codeByte(int code) {
  return code < 0 ? replay::UNDEFINED_CODE : static_cast<uint8_t>(code);
}

}  // namespace

ReplayWriter::ReplayWriter() : file(nullptr), idle_run(0), failed(false) {}

ReplayWriter::~ReplayWriter() {
  if (file != nullptr) fclose(file);
}

int ReplayWriter::open(const std::string &new_path, const ReplayHeader &header) {
  path = new_path;
  file = fopen(path.c_str(), "wb");
  if (file == nullptr) {
    LogManager::getInstance().writeLog("Replay: cannot create %s: %s", path.c_str(),
                                       strerror(errno));
    return -1;
  }
  held.reset();
  idle_run = 0;
  failed = false;
  fwrite(replay::MAGIC, 1, sizeof(replay::MAGIC), file);
  putByte(replay::FORMAT_VERSION);
  const std::string version = header.game_version.substr(0, replay::MAX_GAME_VERSION);
  putByte(static_cast<uint8_t>(version.size()));
  fwrite(version.data(), 1, version.size(), file);
  putHash(header.data_hash);
  return checkWritten();
}

int ReplayWriter::writeFrame(const InputFrame &frame) {
  if (file == nullptr) return -1;
  const InputFrame::HeldSet changed = frame.getHeld() ^ held;
  if (frame.getEvents().empty() && changed.none()) {
    idle_run++;
    return failed ? -1 : 0;
  }
  writeIdleRun();
  putByte(replay::FRAME_RECORD);
  putNumber(frame.getEvents().size());
  for (const InputEvent &event : frame.getEvents()) {
    putByte(static_cast<uint8_t>(event.kind));
    if (event.kind != InputEvent::MOUSE_MOVE) putByte(codeByte(event.code));
    if (event.kind == InputEvent::MOUSE_CLICK || event.kind == InputEvent::MOUSE_MOVE) {
      putSigned(event.position.getX());
      putSigned(event.position.getY());
    }
  }
  putNumber(changed.count());
  for (int i = 0; i < InputFrame::HELD_COUNT; i++) {
    if (changed.test(i)) putByte(static_cast<uint8_t>(i));
  }
  held = frame.getHeld();
  return failed ? -1 : 0;
}

int ReplayWriter::writeHash(int64_t frames, uint64_t hash) {
  if (file == nullptr) return -1;
  writeIdleRun();
  putByte(replay::HASH_RECORD);
  putNumber(static_cast<uint64_t>(frames));
  putHash(hash);
  return checkWritten();
}

int ReplayWriter::finish(int64_t frames, uint64_t hash) {
  if (file == nullptr) return -1;
  writeIdleRun();
  putByte(replay::END_RECORD);
  putNumber(static_cast<uint64_t>(frames));
  putHash(hash);
  int result = checkWritten();
  if (fclose(file) != 0 && result == 0) {
    LogManager::getInstance().writeLog("Replay: cannot write %s: %s", path.c_str(),
                                       strerror(errno));
    result = -1;
  }
  file = nullptr;
  return result;
}

bool ReplayWriter::isOpen() const { return file != nullptr; }

void ReplayWriter::putByte(uint8_t byte) { fputc(byte, file); }

void ReplayWriter::putNumber(uint64_t number) {
  while (number >= 0x80) {
    putByte(static_cast<uint8_t>(number | 0x80));
    number >>= 7;
  }
  putByte(static_cast<uint8_t>(number));
}

void ReplayWriter::putSigned(int64_t number) {
  putNumber((static_cast<uint64_t>(number) << 1) ^ static_cast<uint64_t>(number >> 63));
}

void ReplayWriter::putHash(uint64_t hash) {
  for (int i = 0; i < 8; i++) putByte(static_cast<uint8_t>(hash >> (8 * i)));
}

void ReplayWriter::writeIdleRun() {
  if (idle_run == 0) return;
  putByte(replay::IDLE_RECORD);
  putNumber(idle_run);
  idle_run = 0;
}

int ReplayWriter::checkWritten() {
  if (fflush(file) != 0 || ferror(file)) {
    if (!failed) {
      LogManager::getInstance().writeLog("Replay: cannot write %s: %s", path.c_str(),
                                         strerror(errno));
    }
    failed = true;
  }
  return failed ? -1 : 0;
}

}  // namespace bw
