/*
 * Encodes values onto the end of one vector. A refusal only clears a flag and bytes continue to be
 * appended, so check isValid before using the result.
 */
#include "ByteWriter.h"

#include <utility>

namespace bw {

void ByteWriter::putByte(uint8_t byte) { bytes.push_back(byte); }

void ByteWriter::putBytes(const void *data, size_t size) {
  const auto *first = static_cast<const uint8_t *>(data);
  bytes.insert(bytes.end(), first, first + size);
}

void ByteWriter::putNumber(uint64_t number) {
  while (number >= 0x80) {
    // Low seven bits go first, with the top bit set while more follow: 300 becomes 0xAC, 0x02.
    putByte(static_cast<uint8_t>(number | 0x80));
    number >>= 7;
  }
  putByte(static_cast<uint8_t>(number));
}

void ByteWriter::putBounded(int64_t number, int64_t low, int64_t high) {
  if (number < low || number > high) refuse();
  putNumber(static_cast<uint64_t>(number));
}

void ByteWriter::putSigned(int64_t number) {
  // Maps small magnitudes to small numbers: -2 becomes 3 and 2 becomes 4. Shifting as unsigned
  // avoids signed overflow.
  putNumber((static_cast<uint64_t>(number) << 1) ^ static_cast<uint64_t>(number >> 63));
}

void ByteWriter::putWord64(uint64_t word) {
  for (int i = 0; i < 8; i++) putByte(static_cast<uint8_t>(word >> (8 * i)));
}

void ByteWriter::setByte(size_t at, uint8_t byte) {
  if (at < bytes.size()) bytes[at] = byte;
}

void ByteWriter::truncate(size_t size) {
  if (size < bytes.size()) bytes.resize(size);
}

void ByteWriter::clear() {
  bytes.clear();
  valid = true;
}

void ByteWriter::refuse() { valid = false; }

bool ByteWriter::isValid() const { return valid; }

const std::vector<uint8_t> &ByteWriter::getBytes() const { return bytes; }

size_t ByteWriter::size() const { return bytes.size(); }

// An earlier refusal outlasts the handover; clear resets it.
std::vector<uint8_t> ByteWriter::takeBytes() {
  std::vector<uint8_t> taken = std::move(bytes);
  bytes.clear();
  return taken;
}

}  // namespace bw
