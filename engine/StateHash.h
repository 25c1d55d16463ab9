#ifndef BW_STATE_HASH_H
#define BW_STATE_HASH_H

#include <cstddef>
#include <cstdint>
#include <string>

struct XXH3_state_s;

namespace bw {

/// A 64-bit hash built up value by value, the same on every run and machine of one build:
/// numbers are hashed as fixed-size little-endian values, floats by their bits.
class StateHash {
 public:
  StateHash();
  ~StateHash();
  StateHash(const StateHash &) = delete;
  StateHash &operator=(const StateHash &) = delete;

  /// Adds a whole number.
  void add(int64_t value);
  /// Adds a float, by its bits.
  void add(float value);
  /// Adds a text, with its length.
  void add(const std::string &text);
  /// Adds size raw bytes.
  void addBytes(const void *bytes, size_t size);
  /// Adds the file's bytes; false, with nothing added, when it cannot be read.
  bool addFile(const std::string &path);
  /// The hash of everything added so far.
  uint64_t digest() const;

 private:
  XXH3_state_s *state;
};

/// A hash as 16 hexadecimal digits.
std::string hashToText(uint64_t hash);

}  // namespace bw

#endif
