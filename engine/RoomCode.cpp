/*
 * Makes, reads and prints room codes. A new code is drawn character by character from libsodium's
 * random source, and a typed one is normalised and checked into a temporary, so the caller's code
 * changes only on success. Both fill the whole array, so the first character alone tells an empty
 * code from a real one.
 */
#include "RoomCode.h"

#include <sodium.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "LogManager.h"

namespace bw {

const char RoomCode::ALPHABET[] = "23456789ABCDEFGHJKMNPQRSTVWXYZ";

namespace {

// The array is declared without a size in the header, so sizeof works only after the definition
// above; the 1 taken off is the terminating '\0'.
const uint32_t ALPHABET_SIZE = sizeof RoomCode::ALPHABET - 1;
static_assert(ALPHABET_SIZE == 30, "30 characters: 9 of them hold 44 bits");

/// How the reason names a character that cannot be in a code.
std::string describe(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  if (byte > ' ' && byte < 0x7f) return std::string("'") + c + "'";
  char text[32];
  std::snprintf(text, sizeof text, "the byte 0x%02X", byte);
  return text;
}

}  // namespace

RoomCode::RoomCode() : characters{} {}

RoomCode RoomCode::generate() {
  RoomCode code;
  if (sodium_init() < 0) {
    LogManager::getInstance().writeLog("RoomCode: the random source cannot be started");
    return code;
  }
  // randombytes_uniform draws each index from 0 to 29 with equal chance, which a plain remainder
  // would not.
  for (char &c : code.characters) c = ALPHABET[randombytes_uniform(ALPHABET_SIZE)];
  return code;
}

bool RoomCode::parse(const std::string &text, RoomCode &code, std::string &error) {
  error.clear();
  RoomCode read;
  size_t count = 0;
  for (const char c : text) {
    if (c == '-' || c == ' ') continue;
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // strchr also finds the terminating '\0', so a zero byte must be ruled out first.
    if (upper == '\0' || std::strchr(ALPHABET, upper) == nullptr) {
      error = "a room code cannot hold " + describe(c);
      if (std::strchr("0O1ILU", upper) != nullptr && upper != '\0') {
        error += " (codes have no 0, O, 1, I, L or U)";
      }
      return false;
    }
    // Counting goes on past the ninth character without storing, so that the error can give the
    // real number: "KX7-4PQ-M9TA" is refused as 10.
    if (count < read.characters.size()) read.characters[count] = upper;
    count++;
  }
  if (count != read.characters.size()) {
    error =
        "a room code has " + std::to_string(LENGTH) + " characters, not " + std::to_string(count);
    return false;
  }
  code = read;
  return true;
}

std::string RoomCode::toString() const {
  if (isEmpty()) return "";
  std::string text;
  for (size_t i = 0; i < characters.size(); i++) {
    // Dashes come before the characters at 3 and 6, never at the start.
    if (i > 0 && i % 3 == 0) text += '-';
    text += characters[i];
  }
  return text;
}

bool RoomCode::isEmpty() const { return characters[0] == '\0'; }

bool RoomCode::operator==(const RoomCode &other) const { return characters == other.characters; }

bool RoomCode::operator!=(const RoomCode &other) const { return !(*this == other); }

}  // namespace bw
