/*
 * Decodes a byte span front to back: the number and word forms pull their bytes through getByte,
 * while getBytes copies a block once fits has approved it. Failures end in fail, which latches the
 * first reason and offset; later reads then return false without advancing. item_start marks where
 * the current value began, so that a refusal points there.
 */
#include "ByteReader.h"

#include <cstring>

namespace bw {

ByteReader::ByteReader() : ByteReader(nullptr, 0) {}

ByteReader::ByteReader(const uint8_t *new_data, size_t new_size)
    : data(new_data),
      size(new_data == nullptr ? 0 : new_size),
      offset(0),
      item_start(0),
      cut_short(false),
      failed(false),
      error_offset(0) {}

bool ByteReader::getByte(uint8_t &byte) {
  if (failed) return false;
  item_start = offset;
  if (offset == size) {
    cut_short = true;
    return fail("truncated");
  }
  byte = data[offset++];
  return true;
}

bool ByteReader::getNumber(uint64_t &number) {
  const size_t start = offset;
  number = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    uint8_t byte = 0;
    if (!getByte(byte)) return false;
    // getByte has just moved item_start to its own byte; moving it back makes refusals here, in
    // getBounded and in getCoordinate point to the number's first byte. Truncation is reported at
    // the end of the data instead.
    item_start = start;
    const uint64_t bits = byte & 0x7f;
    // Nine bytes carry 63 bits, so a tenth has room for just one more.
    if (shift == 63 && bits > 1) return fail("number over 64 bits");
    number |= bits << shift;
    if ((byte & 0x80) == 0) {
      // A last byte of zero after others adds nothing: the same number said longer.
      if (byte == 0 && shift > 0) return fail("overlong number");
      return true;
    }
  }
  return fail("overlong number");
}

bool ByteReader::getBounded(int64_t &number, int64_t high, const char *what) {
  uint64_t value = 0;
  if (!getNumber(value)) return false;
  // Compared unsigned, so a value above INT64_MAX is refused, not turned negative; high must not
  // be negative.
  if (value > static_cast<uint64_t>(high)) {
    return fail(std::string(what) + " " + std::to_string(value) + " out of range");
  }
  number = static_cast<int64_t>(value);
  return true;
}

bool ByteReader::getCoordinate(int &number) {
  uint64_t zigzag = 0;
  if (!getNumber(zigzag)) return false;
  // The lowest bit is the sign: 3 gives 1 ^ -1 = -2, and 4 gives 2 ^ 0 = 2.
  const int64_t value = static_cast<int64_t>(zigzag >> 1) ^ -static_cast<int64_t>(zigzag & 1);
  if (value < INT32_MIN || value > INT32_MAX) return fail("position out of range");
  number = static_cast<int>(value);
  return true;
}

bool ByteReader::getWord64(uint64_t &word) {
  const size_t start = offset;
  word = 0;
  for (int i = 0; i < 8; i++) {
    uint8_t byte = 0;
    if (!getByte(byte)) return false;
    word |= static_cast<uint64_t>(byte) << (8 * i);
  }
  item_start = start;
  return true;
}

bool ByteReader::getBytes(void *out, size_t count) {
  if (!fits(count)) return false;
  if (count > 0) std::memcpy(out, data + offset, count);
  offset += count;
  return true;
}

bool ByteReader::fits(size_t count) {
  if (failed) return false;
  item_start = offset;
  // offset never passes size, so the subtraction cannot wrap, whereas offset + count could.
  if (count <= size - offset) return true;
  cut_short = true;
  return fail("truncated");
}

bool ByteReader::atEnd() const { return offset == size; }

size_t ByteReader::getOffset() const { return offset; }

bool ByteReader::fail(const std::string &reason) {
  if (failed) return false;
  failed = true;
  error = reason;
  error_offset = item_start;
  return false;
}

bool ByteReader::hasFailed() const { return failed; }

bool ByteReader::isCutShort() const { return cut_short; }

const std::string &ByteReader::getError() const { return error; }

size_t ByteReader::getErrorOffset() const { return error_offset; }

}  // namespace bw
