#ifndef BW_REPLAY_WRITER_H
#define BW_REPLAY_WRITER_H

#include <cstdint>
#include <cstdio>
#include <string>

#include "ByteWriter.h"
#include "InputFrame.h"
#include "InputFrameCodec.h"
#include "ReplayFormat.h"

namespace bw {

/// Writes a replay file as a game goes: the header, each frame's input, the state hashes and
/// the end. A frame that changes nothing costs a share of one idle record. Each state hash
/// flushes the file, so a crash leaves a file that replays up to the last hash.
class ReplayWriter {
 public:
  ReplayWriter();
  ~ReplayWriter();
  ReplayWriter(const ReplayWriter &) = delete;
  ReplayWriter &operator=(const ReplayWriter &) = delete;

  /// Creates the file, or empties a regular file already there, and writes the header; -1,
  /// logged, when it cannot. Anything but a regular file (a pipe, a device) is refused
  /// without waiting for a reader.
  int open(const std::string &path, const ReplayHeader &header);
  /// Adds the next frame's input. A state hash must follow every HASH_INTERVAL-th frame.
  int writeFrame(const InputFrame &frame);
  /// The state hash after `frames` frames; flushes the file.
  int writeHash(int64_t frames, uint64_t hash);
  /// The closing record, then closes the file; -1 when any write failed.
  int finish(int64_t frames, uint64_t hash);
  /// Whether a file is open for writing.
  bool isOpen() const;

 private:
  /// Opens the path for writing if it is a regular file or none; null, logged, otherwise.
  FILE *createRegularFile();
  /// A hash or closing record.
  void putHashRecord(uint8_t tag, int64_t frames, uint64_t hash);
  /// Puts the idle frames waiting to be counted.
  void putIdleRun();
  /// Hands the records put so far to the file.
  void writeRecords();
  /// Flushes; -1, logged once, when anything failed to reach the file.
  int checkWritten();

  FILE *file;
  std::string path;
  ByteWriter records;
  InputFrameCodec codec;
  uint64_t idle_run;
  bool failed;
};

}  // namespace bw

#endif
