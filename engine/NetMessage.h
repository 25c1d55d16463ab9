#ifndef BW_NET_MESSAGE_H
#define BW_NET_MESSAGE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "InputFrame.h"

namespace bw {

/// What two machines playing one game say to each other. Every message from the network is
/// hostile until decodeMessage has checked it: its sizes and ranges are bounded, and nothing
/// in it is used as a path, a size or a format.
struct NetMessage {
  /// What the message says.
  enum Type : uint8_t {
    HELLO = 1,   ///< who is speaking: protocol version, game version, data hash
    START = 2,   ///< from the host: play, with this input delay in frames
    INPUTS = 3,  ///< the sender's input for frames first_frame on, and what it has received
    HASH = 4,    ///< the sender's state hash after `frame` frames
    LEAVE = 5,   ///< the sender has left the game
    BUSY = 6,    ///< from the host to a second player: another pirate is already playing
    PROOF = 7,   ///< in a room's game: the sender knows the room's code
  };

  /// What the message says.
  Type type = HELLO;
  /// HELLO
  int protocol_version = 0;
  /// HELLO: the sender's game version.
  std::string game_version;
  /// HELLO: the hash of the sender's game data.
  uint64_t data_hash = 0;
  /// START
  int input_delay = 0;
  /// INPUTS: the sender holds the receiver's input of every frame before ack.
  int64_t ack = 0;
  /// INPUTS: the frame of the first input.
  int64_t first_frame = 0;
  /// INPUTS: one input a frame from first_frame on.
  std::vector<InputFrame> inputs;
  /// HASH
  int64_t frame = 0;
  /// HASH: the sender's state hash.
  uint64_t hash = 0;
  /// PROOF: a tag only a holder of the room's code can make.
  std::array<uint8_t, 32> proof{};
};

namespace net {

/// The version of these messages: 2 since a frame of input can carry a close request, 3 since
/// a side that predicts sends its input from frame 0 (the messages themselves are unchanged), 4
/// since the two sides of a room's game prove that they know its code.
const int PROTOCOL_VERSION = 4;
/// The UDP port a host listens on unless told otherwise.
const int DEFAULT_PORT = 27315;
/// No message is larger than this, so that one fits in a datagram on any path.
const size_t MAX_MESSAGE_SIZE = 1200;
/// Frames of input in one INPUTS message at most.
const int MAX_INPUTS = 96;
/// The input delay, in frames, is between these.
const int MIN_INPUT_DELAY = 1;
const int MAX_INPUT_DELAY = 15;
/// Waiting longer than this for the other side shows a notice; a quick wait shows nothing,
/// so that both sides show their frames alike.
const int64_t NOTICE_AFTER_MS = 750;

}  // namespace net

/// The message's bytes; an INPUTS message with more frames than fit in MAX_MESSAGE_SIZE
/// carries as many of the first ones as fit. Empty for a message decodeMessage would refuse
/// (a value out of range, or INPUTS without a frame that fits), so nothing malformed is sent.
/// A move's or close request's button and a key's position are not sent: they read back
/// undefined and (0, 0).
std::vector<uint8_t> encodeMessage(const NetMessage &message);
/// Reads a message, checking every length and range; false, with the reason, for anything
/// malformed, too large or out of range.
bool decodeMessage(const uint8_t *data, size_t size, NetMessage &message, std::string &error);

}  // namespace bw

#endif
