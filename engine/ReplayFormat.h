#ifndef BW_REPLAY_FORMAT_H
#define BW_REPLAY_FORMAT_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace bw {

/// A replay file: a header, then records.
///   header: "BWRP", format version (1 byte), game version (length byte, then text),
///           data hash (8 bytes, little-endian)
///   'I' n           n frames (n >= 1) whose input is no events and the same held keys
///   'F' frame       one frame's input, as InputFrameCodec puts it
///   'H' frame hash  the state hash after that many frames, every 30 frames
///   'E' frame hash  the end: the number of frames and the final state hash
/// Numbers are unsigned LEB128 in their shortest form. Files of version 1 written before the
/// window's close request was input never hold one; the form is otherwise unchanged.
namespace replay {

/// The first four bytes of a replay file.
const char MAGIC[4] = {'B', 'W', 'R', 'P'};
/// The version of the file format written.
const int FORMAT_VERSION = 1;
/// The longest game version a file may hold.
const size_t MAX_GAME_VERSION = 32;
/// Frames between two state hashes.
const int HASH_INTERVAL = 30;
/// A replay stops at this many frames: about 2 years at 30 frames a second.
const int64_t MAX_FRAMES = INT32_MAX;
/// A larger file is refused unread: a whole file is read into memory before it is played.
const size_t MAX_FILE_SIZE = size_t{64} << 20;

/// Record kind: frames without input.
const uint8_t IDLE_RECORD = 'I';
/// Record kind: one frame's input.
const uint8_t FRAME_RECORD = 'F';
/// Record kind: a state hash.
const uint8_t HASH_RECORD = 'H';
/// Record kind: the closing record.
const uint8_t END_RECORD = 'E';

}  // namespace replay

/// What a replay file says of the game it was recorded with.
struct ReplayHeader {
  /// The version of the game that recorded it.
  std::string game_version;
  /// The hash of the data the game played with.
  uint64_t data_hash = 0;
};

}  // namespace bw

#endif
