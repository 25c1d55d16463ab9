#ifndef BW_REPLAY_READER_H
#define BW_REPLAY_READER_H

#include <cstdint>
#include <cstdio>
#include <string>

#include "InputFrame.h"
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
  ~ReplayReader();
  ReplayReader(const ReplayReader &) = delete;
  ReplayReader &operator=(const ReplayReader &) = delete;

  /// Opens the file and reads its header; -1 with the reason in getError.
  int open(const std::string &path);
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
  /// False at the end of the file.
  bool getByte(uint8_t &byte);
  /// An unsigned number of at most 64 bits; false at the end of the file or when overlong.
  bool getNumber(uint64_t &number);
  bool getHashBytes(uint64_t &hash);
  Record readFrame();
  Record readEvent(InputEvent &event);
  Record readHash(Record kind);
  /// The record after the file stopped in the middle of something.
  Record cutShort();
  Record corrupt(int64_t at, const std::string &reason);
  /// The frame count at which the next state hash is due.
  int64_t nextHashFrame() const;

  FILE *file;
  std::string path;
  int64_t offset;
  /// Set by getNumber when a number runs over 64 bits, as opposed to the file ending.
  bool overlong;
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
