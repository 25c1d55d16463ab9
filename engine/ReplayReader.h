#ifndef BW_REPLAY_READER_H
#define BW_REPLAY_READER_H

#include <cstdint>
#include <string>
#include <vector>

#include "ByteReader.h"
#include "InputFrame.h"
#include "InputFrameCodec.h"
#include "ReplayFormat.h"

namespace bw {

/// Reads a replay file record by record, trusting nothing in it: every number and length is
/// checked before use, memory stays bounded whatever the file holds, and a fault is told
/// with the file's name, the byte and the reason.
class ReplayReader {
 public:
  /// What the next record was.
  enum Record {
    FRAME,      ///< the next frame's input: getFrame
    HASH,       ///< a state hash: getHashFrame, getHash
    END,        ///< the closing record: getHashFrame frames in all, getHash the final state
    CUT_SHORT,  ///< the file stops before its closing record: getError
    CORRUPT,    ///< the file cannot be a replay: getError
  };

  ReplayReader();
  // The byte reader points into the reader's own copy of the bytes.
  ReplayReader(const ReplayReader &) = delete;
  ReplayReader &operator=(const ReplayReader &) = delete;

  /// Reads the whole file, which must be a regular one of at most replay::MAX_FILE_SIZE bytes
  /// (a pipe is refused without waiting on it), then its header; -1 with the reason in
  /// getError.
  int open(const std::string &path);
  /// Reads a replay from bytes, named `name` in the reasons, then its header; -1 with the
  /// reason in getError.
  int openBytes(std::vector<uint8_t> bytes, const std::string &name);
  /// The header read by open.
  const ReplayHeader &getHeader() const;
  /// Reads on to the next record. After END, CUT_SHORT or CORRUPT it gives the same again.
  Record next();

  /// The input of the FRAME just read.
  const InputFrame &getFrame() const;
  /// Frames of input read so far.
  int64_t getFramesRead() const;
  /// The frames played when the HASH or END just read was taken.
  int64_t getHashFrame() const;
  /// The state hash of the HASH or END just read.
  uint64_t getHash() const;
  /// Why the file was refused.
  const std::string &getError() const;

 private:
  int readHeader();
  Record readIdleRun(size_t start);
  Record readFrame(size_t start);
  Record readHash(size_t start, Record kind);
  /// The record after the byte reader refused something or ran out of bytes.
  Record refused();
  /// The record after the file stopped in the middle of something.
  Record cutShort();
  Record corrupt(size_t at, const std::string &reason);
  /// The frame count at which the next state hash is due.
  int64_t nextHashFrame() const;

  std::string path;
  std::vector<uint8_t> data;
  ByteReader reader;
  InputFrameCodec codec;
  bool opened;
  ReplayHeader header;
  InputFrame frame;
  int64_t frames_read;
  int64_t idle_left;
  int64_t hashed_frames;
  int64_t hash_frame;
  uint64_t hash;
  Record finished;
  bool done;
  std::string error;
};

}  // namespace bw

#endif
