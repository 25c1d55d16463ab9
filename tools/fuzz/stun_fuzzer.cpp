// libFuzzer target: feeds arbitrary bytes to the relay protocol's decoders, as a relay server
// or anyone who forges its address could send them, and to the relay client that takes them.
// Nothing may crash, leak or read out of bounds, and what the decoders give must keep their
// promises: a refused message leaves a clean message and a reason; an accepted one is within
// every bound, its views lie inside the datagram, and it encodes to a message that decodes the
// same. The client is given the bytes as its allocation's answer (with the transaction it
// waits for, so that the answer paths are reached) and, once it holds an allocation with a
// permitted peer and a channel, as anything else the relay might send.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "NetAddress.h"
#include "StunMessage.h"
#include "TurnClient.h"
#include "fuzz_scratch.h"

namespace {

const bw::NetAddress SERVER{0xC000020A, 3478};
const bw::NetAddress PEER{0xC6336407, 41000};
const std::string USER = "brimwick";
const std::string PASSWORD = "brimwick";
const std::string REALM = "brimwick.test";

// A broken promise of the decoders or the client: reported as a crash, with the input.
void check(bool holds, const char *what) {
  if (!holds) {
    std::fprintf(stderr, "stun_fuzzer: %s\n", what);
    std::abort();
  }
}

bool within(const uint8_t *view, size_t view_size, const uint8_t *data, size_t size) {
  return view != nullptr && view >= data && view_size <= size &&
         static_cast<size_t>(view - data) <= size - view_size;
}

// What an earlier decode could have left in the message the next one is read into.
bw::StunMessage staleMessage() {
  bw::StunMessage message;
  message.method = bw::StunMessage::ALLOCATE;
  message.mapped = PEER;
  message.has_data = true;
  message.username = "stale";
  message.error_code = 400;
  message.integrity_at = 20;
  message.unknown_required = {1};
  return message;
}

void checkMessage(const uint8_t *data, size_t size) {
  bw::StunMessage message = staleMessage();
  std::string error = "stale";
  if (!bw::decodeStun(data, size, message, error)) {
    check(!error.empty() && error != "stale", "a message refused without a reason");
    check(message.sameAs(bw::StunMessage()) && message.integrity_at == 0 &&
              message.unknown_required.empty(),
          "a refused message leaves stale fields");
    return;
  }
  check(error.empty(), "an accepted message with a reason");
  check(size >= bw::stun::HEADER_SIZE && size <= bw::stun::MAX_DATAGRAM_SIZE && size % 4 == 0,
        "an accepted message of a wrong size");
  check(bw::looksLikeStun(data, size), "an accepted message that does not look like one");
  check(message.username.size() <= bw::stun::MAX_USERNAME &&
            message.realm.size() <= bw::stun::MAX_TEXT &&
            message.nonce.size() <= bw::stun::MAX_TEXT &&
            message.error_reason.size() <= bw::stun::MAX_TEXT,
        "a string longer than its bound");
  check(message.error_code == 0 || (message.error_code >= 300 && message.error_code <= 699),
        "an error code out of range");
  check(!message.channel || (*message.channel >= bw::stun::FIRST_CHANNEL &&
                             *message.channel <= bw::stun::LAST_CHANNEL),
        "a channel out of range");
  check(!message.has_data || message.data_size == 0 ||
            within(message.data, message.data_size, data, size),
        "DATA outside the datagram");
  check(message.integrity_at == 0 ||
            (message.integrity_at >= bw::stun::HEADER_SIZE && message.integrity_at + 24 <= size),
        "MESSAGE-INTEGRITY outside the datagram");
  bw::verifyStunIntegrity(data, size, message, bw::stunLongTermKey(USER, REALM, PASSWORD));

  // Without the unknown attributes and the integrity it is the same message again.
  const std::vector<uint8_t> encoded = bw::encodeStun(message);
  check(!encoded.empty() && encoded.size() <= size, "an accepted message does not encode");
  bw::StunMessage again = staleMessage();
  check(bw::decodeStun(encoded.data(), encoded.size(), again, error),
        "an encoded message is refused");
  check(again.sameAs(message), "a message decodes differently after encoding");
}

void checkChannelData(const uint8_t *data, size_t size) {
  uint16_t channel = 1;
  const uint8_t *payload = data;
  size_t payload_size = 1;
  std::string error = "stale";
  if (!bw::decodeChannelData(data, size, channel, payload, payload_size, error)) {
    check(!error.empty() && error != "stale", "ChannelData refused without a reason");
    check(channel == 0 && payload == nullptr && payload_size == 0,
          "refused ChannelData leaves stale values");
    return;
  }
  check(bw::looksLikeChannelData(data, size), "accepted ChannelData that does not look like it");
  check(payload == data + bw::stun::CHANNEL_HEADER_SIZE &&
            size - bw::stun::CHANNEL_HEADER_SIZE - payload_size < 4,
        "ChannelData's data is not what follows its header");
  const std::vector<uint8_t> encoded = bw::encodeChannelData(channel, payload, payload_size);
  check(encoded.size() == bw::stun::CHANNEL_HEADER_SIZE + payload_size &&
            std::memcmp(encoded.data(), data, encoded.size()) == 0,
        "ChannelData encodes to other bytes");
}

// A relay played by the harness: what the client sends is kept, so that it can be answered.
struct Relay {
  std::vector<uint8_t> last;
  bw::TurnClient client{SERVER, USER, PASSWORD,
                        [this](const bw::NetAddress &, const uint8_t *data, size_t size) {
                          last.assign(data, data + size);
                        }};

  bw::StunMessage lastRequest() const {
    bw::StunMessage request;
    std::string error;
    check(bw::decodeStun(last.data(), last.size(), request, error),
          "the client sent a bad request");
    return request;
  }

  void answer(const bw::StunMessage &request, const bw::StunMessage &fields,
              const std::vector<uint8_t> &key) {
    bw::StunMessage message = fields;
    message.method = request.method;
    message.transaction = request.transaction;
    const std::vector<uint8_t> bytes = bw::encodeStun(message, key);
    take(bytes.data(), bytes.size());
  }

  void take(const uint8_t *data, size_t size) {
    bw::TurnClient::Relayed relayed;
    check(client.take(SERVER, data, size, 0, relayed), "a datagram from the relay is refused");
    check(relayed.data == nullptr || relayed.size == 0 ||
              within(relayed.data, relayed.size, data, size),
          "relayed data outside the datagram");
  }

  /// The fuzzed datagram, then the time for whatever it left waiting to be sent again.
  void takeFuzzed(const uint8_t *data, size_t size) {
    take(data, size);
    client.tick(bw::TurnClient::GIVE_UP_MS - 1);
  }
};

// The bytes as the answer the client waits for, its transaction put in their place.
void answerAllocation(const uint8_t *data, size_t size, bool challenged) {
  Relay relay;
  relay.client.requestAllocation(0);
  if (challenged) {
    bw::StunMessage challenge;
    challenge.message_class = bw::StunMessage::ERROR;
    challenge.error_code = 401;
    challenge.realm = REALM;
    challenge.nonce = "nonce";
    relay.answer(relay.lastRequest(), challenge, {});
  }
  std::vector<uint8_t> bytes(data, data + size);
  const bw::StunMessage request = relay.lastRequest();
  if (bytes.size() >= bw::stun::HEADER_SIZE) {
    std::memcpy(bytes.data() + 8, request.transaction.data(), request.transaction.size());
  }
  relay.takeFuzzed(bytes.data(), bytes.size());
}

// The bytes as whatever the relay sends a client that holds an allocation, a permitted peer
// and a bound channel.
void sendToAllocated(const uint8_t *data, size_t size) {
  Relay relay;
  const std::vector<uint8_t> key = bw::stunLongTermKey(USER, REALM, PASSWORD);
  relay.client.requestAllocation(0);
  bw::StunMessage challenge;
  challenge.message_class = bw::StunMessage::ERROR;
  challenge.error_code = 401;
  challenge.realm = REALM;
  challenge.nonce = "nonce";
  relay.answer(relay.lastRequest(), challenge, {});
  bw::StunMessage success;
  success.message_class = bw::StunMessage::SUCCESS;
  success.relayed = SERVER;
  relay.answer(relay.lastRequest(), success, key);
  check(relay.client.getState() == bw::TurnClient::READY, "the harness's allocation failed");
  relay.client.bindChannel(PEER, 0);
  bw::StunMessage bound;
  bound.message_class = bw::StunMessage::SUCCESS;
  relay.answer(relay.lastRequest(), bound, key);
  relay.takeFuzzed(data, size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool opened = [] {
    fuzz_scratch::open("stun_fuzzer", "unused");
    return true;
  }();
  (void)opened;
  checkMessage(data, size);
  checkChannelData(data, size);
  answerAllocation(data, size, false);
  answerAllocation(data, size, true);
  sendToAllocated(data, size);
  return 0;
}
