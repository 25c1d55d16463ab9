#ifndef BW_BYTE_WRITER_H
#define BW_BYTE_WRITER_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bw {

/// Appends numbers to a byte buffer in the forms ByteReader reads: single bytes, unsigned
/// LEB128 numbers in their shortest form, zigzag signed numbers and 8-byte little-endian
/// words. It notes anything written that a reader would refuse, so that an encoder gives
/// either bytes its reader accepts or knows it cannot.
class ByteWriter {
 public:
  /// One byte.
  void putByte(uint8_t byte);
  /// size raw bytes.
  void putBytes(const void *data, size_t size);
  /// An unsigned LEB128 number in its shortest form.
  void putNumber(uint64_t number);
  /// A number the reader takes only within [low, high]; outside, the writing is refused.
  void putBounded(int64_t number, int64_t low, int64_t high);
  /// A zigzag-encoded signed number.
  void putSigned(int64_t number);
  /// An 8-byte little-endian word.
  void putWord64(uint64_t word);
  /// Overwrites a byte written before.
  void setByte(size_t at, uint8_t byte);
  /// Drops everything written from `size` on.
  void truncate(size_t size);
  /// Forgets the bytes (keeping the memory) and any refusal.
  void clear();

  /// Notes that something written would be refused by the reader.
  void refuse();
  /// Whether everything written is something the reader accepts.
  bool isValid() const;
  /// The bytes written so far.
  const std::vector<uint8_t> &getBytes() const;
  /// How many bytes are written.
  size_t size() const;
  /// Hands the bytes over, leaving the writer empty.
  std::vector<uint8_t> takeBytes();

 private:
  std::vector<uint8_t> bytes;
  bool valid = true;
};

}  // namespace bw

#endif
