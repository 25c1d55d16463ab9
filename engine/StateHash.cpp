/*
 * Feeds values, texts and whole files into one running XXH3 state, which digest can read at any
 * point. Each add turns its value into bytes and passes them to addBytes, so the order of calls
 * shapes the result. If the state could not be allocated, adding does nothing and digest gives 0.
 */
#include "StateHash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace bw {

StateHash::StateHash() : state(XXH3_createState()) {
  if (state != nullptr) XXH3_64bits_reset(state);
}

StateHash::~StateHash() { XXH3_freeState(state); }

void StateHash::add(int64_t value) {
  unsigned char bytes[8];
  for (int i = 0; i < 8; i++) {
    // Shifting fixes the byte order whatever the machine's own: 258 becomes 2, 1, then six zeros.
    bytes[i] = static_cast<unsigned char>(static_cast<uint64_t>(value) >> (8 * i));
  }
  addBytes(bytes, sizeof(bytes));
}

void StateHash::add(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  add(static_cast<int64_t>(bits));
}

void StateHash::add(const std::string &text) {
  // The length first, so that "ab" + "c" and "a" + "bc" differ.
  add(static_cast<int64_t>(text.size()));
  addBytes(text.data(), text.size());
}

void StateHash::addBytes(const void *bytes, size_t size) {
  if (state != nullptr) XXH3_64bits_update(state, bytes, size);
}

bool StateHash::addFile(const std::string &path) {
  // Non-blocking, so that a named pipe or a device is refused rather than waited on.
  const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat status;
  bool readable = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
  // A separate hash, so that a read failing halfway leaves this one untouched; on success only the
  // 8-byte digest is added.
  StateHash contents;
  unsigned char buffer[65536];
  while (readable) {
    const ssize_t got = read(descriptor, buffer, sizeof(buffer));
    if (got < 0 && errno == EINTR) continue;
    // Zero is the end of the file and a success; a negative count is an error.
    if (got <= 0) {
      readable = got == 0;
      break;
    }
    contents.addBytes(buffer, static_cast<size_t>(got));
  }
  close(descriptor);
  if (readable) add(static_cast<int64_t>(contents.digest()));
  return readable;
}

uint64_t StateHash::digest() const { return state != nullptr ? XXH3_64bits_digest(state) : 0; }

std::string hashToText(uint64_t hash) {
  char text[17];
  snprintf(text, sizeof(text), "%016" PRIx64, hash);
  return text;
}

}  // namespace bw
