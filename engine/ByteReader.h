#ifndef BW_BYTE_READER_H
#define BW_BYTE_READER_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace bw {

/// Reads what ByteWriter writes from bytes that are hostile until checked: it never reads past
/// their end, takes numbers only in their shortest form, and keeps the first failure's reason
/// and the byte it was found at. The bytes must outlive the reader.
class ByteReader {
 public:
  /// A reader of no bytes.
  ByteReader();
  /// A reader of the size bytes at data.
  ByteReader(const uint8_t *data, size_t size);

  /// One byte; false when the bytes have ended.
  bool getByte(uint8_t &byte);
  /// An unsigned LEB128 number of at most 64 bits in its shortest form.
  bool getNumber(uint64_t &number);
  /// A number within [0, high]; `what` names it in the reason for one out of range.
  bool getBounded(int64_t &number, int64_t high, const char *what);
  /// A zigzag-encoded number within the range of an int.
  bool getCoordinate(int &number);
  /// An 8-byte little-endian word.
  bool getWord64(uint64_t &word);

  /// size raw bytes into data; false when fewer are left.
  bool getBytes(void *data, size_t size);
  /// Whether size more bytes are left; when not, the bytes are cut short.
  bool fits(size_t size);
  /// Whether every byte has been read.
  bool atEnd() const;
  /// The bytes read so far.
  size_t getOffset() const;

  /// Refuses what was just read, at the byte where it began; false, for returning.
  bool fail(const std::string &reason);
  /// Whether anything was refused, or the bytes ended too soon.
  bool hasFailed() const;
  /// Whether the failure was the bytes ending in the middle of something.
  bool isCutShort() const;
  /// The first failure's reason: "truncated" when the bytes ended.
  const std::string &getError() const;
  /// The byte at which the first failure was found.
  size_t getErrorOffset() const;

 private:
  const uint8_t *data;
  size_t size;
  size_t offset;
  /// Where the value read last began.
  size_t item_start;
  bool cut_short;
  bool failed;
  size_t error_offset;
  std::string error;
};

}  // namespace bw

#endif
