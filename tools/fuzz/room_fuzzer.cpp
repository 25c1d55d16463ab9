// libFuzzer target: feeds arbitrary bytes to what reads a room's messages, as anyone on the
// meeting server could post them. Nothing may crash, leak or read out of bounds. The message
// decoder must keep its promises: a refused message leaves an empty message and a reason; an
// accepted one is within every bound and encodes back to the very same bytes. And no bytes
// open as sealed by the room unless the room sealed them.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "RoomCode.h"
#include "RoomKeys.h"
#include "RoomMessage.h"

namespace {

// A broken promise: reported as a crash, with the input that caused it.
void check(bool holds, const char *what) {
  if (!holds) {
    std::fprintf(stderr, "room_fuzzer: %s\n", what);
    std::abort();
  }
}

bool sameMessage(const bw::RoomMessage &a, const bw::RoomMessage &b) {
  return a.type == b.type && a.token == b.token && a.peer_token == b.peer_token &&
         a.candidates == b.candidates;
}

// What an earlier decode could have left in the message the next one is read into.
bw::RoomMessage staleMessage() {
  bw::RoomMessage message;
  message.type = bw::RoomMessage::ANSWER;
  message.token.fill(1);
  message.peer_token.fill(2);
  bw::RoomCandidate candidate;
  candidate.kind = bw::RoomCandidate::RELAYED;
  candidate.address = {0x0a000001, 9};
  message.candidates.assign(3, candidate);
  return message;
}

void checkBounds(const bw::RoomMessage &message) {
  check(message.type >= bw::RoomMessage::OFFER && message.type <= bw::RoomMessage::FULL,
        "a message of an unknown type");
  check(message.candidates.size() <= bw::RoomMessage::MAX_CANDIDATES, "too many candidates");
  check(message.type != bw::RoomMessage::FULL || message.candidates.empty(),
        "candidates in a full room's message");
  for (const bw::RoomCandidate &candidate : message.candidates) {
    check(
        candidate.kind >= bw::RoomCandidate::LOCAL && candidate.kind <= bw::RoomCandidate::RELAYED,
        "a candidate of an unknown kind");
    check(candidate.address.port != 0, "a candidate at port 0");
    const uint32_t first = candidate.address.ip >> 24;
    check(first != 0 && first < 224, "a candidate at an address no datagram can go to");
  }
}

// The keys of one room, derived once: the derivation is slow on purpose.
const bw::RoomKeys &roomKeys() {
  static const bw::RoomKeys keys = [] {
    bw::RoomKeys derived;
    bw::RoomCode code;
    std::string error;
    check(bw::RoomCode::parse("FZZ-3DR-M22", code, error), "the fuzzer's room code is refused");
    check(derived.derive(code) == 0, "the fuzzer's room keys cannot be derived");
    return derived;
  }();
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const bw::RoomKeys &keys = roomKeys();
  std::vector<uint8_t> plain = {1, 2, 3};
  check(!keys.open(data, size, plain), "bytes not sealed by the room open");
  check(plain.empty(), "a refused seal leaves bytes behind");
  const std::vector<uint8_t> input(data, data + size);
  check(keys.open(keys.seal(input).data(), size + bw::RoomKeys::SEAL_OVERHEAD, plain) &&
            plain == input,
        "sealed bytes do not open as they were");

  bw::RoomMessage message = staleMessage();
  std::string error = "stale";
  if (!bw::decodeRoomMessage(data, size, message, error)) {
    check(!error.empty() && error != "stale", "a message refused without a reason");
    check(sameMessage(message, bw::RoomMessage()), "a refused message leaves stale fields");
    return 0;
  }
  check(error.empty(), "an accepted message with a reason");
  check(size <= bw::RoomMessage::MAX_SIZE, "an accepted message larger than the largest");
  checkBounds(message);

  const std::vector<uint8_t> encoded = bw::encodeRoomMessage(message);
  check(encoded == input, "an accepted message encodes to other bytes");
  bw::RoomMessage again = staleMessage();
  check(bw::decodeRoomMessage(encoded.data(), encoded.size(), again, error),
        "an encoded message is refused");
  check(sameMessage(again, message), "a message decodes differently after encoding");
  return 0;
}
