#ifndef BW_ROOM_CODE_H
#define BW_ROOM_CODE_H

#include <array>
#include <string>

namespace bw {

/// The code of a room two players meet in: 9 characters of an alphabet without look-alikes
/// (no 0/O, 1/I/L or U), about 44 random bits, shown in three groups ("KX7-4PQ-M9T"). Whoever
/// knows it can find the room and prove they belong in it, so its text is shown only to the
/// player whose room it is and never written to a log.
class RoomCode {
 public:
  /// The characters a code is made of.
  static const char ALPHABET[];
  /// Characters in a code, without the dashes.
  static constexpr int LENGTH = 9;

  /// No code: toString gives "" and keys cannot be derived from it.
  RoomCode();

  /// A new code from the system's random source; no code (isEmpty) when that source cannot be
  /// started, which is logged.
  static RoomCode generate();
  /// Reads a code as a player types it: case ignored, dashes and spaces ignored anywhere.
  /// False, leaving code as it was, with a reason for the player naming the first character
  /// that cannot be in a code, or the number of characters when there are too few or too many.
  /// The reason never repeats the code.
  static bool parse(const std::string &text, RoomCode &code, std::string &error);

  /// The code in three groups of three: "KX7-4PQ-M9T"; "" for no code.
  std::string toString() const;
  /// Whether this holds no code.
  bool isEmpty() const;
  /// Whether both are the same code.
  bool operator==(const RoomCode &other) const;
  /// Whether they differ.
  bool operator!=(const RoomCode &other) const;

 private:
  /// The characters, upper case; all '\0' for no code.
  std::array<char, LENGTH> characters;
};

}  // namespace bw

#endif
