#include "NetHandshake.h"

#include <enet/enet.h>

#include "InputDelay.h"
#include "LogManager.h"
#include "NetLink.h"
#include "NetMessage.h"
#include "StateHash.h"

namespace bw {

namespace {

/// How often the network is looked at while waiting, in milliseconds.
const int POLL_MS = 10;

}  // namespace

NetHandshake::NetHandshake(NetLink &new_link, bool host, const ReplayHeader &our_game,
                           int frame_time_ms)
    : link(new_link), is_host(host), game(our_game), frame_time(frame_time_ms), input_delay(0) {}

NetHandshake::Result NetHandshake::run(const KeepWaiting &keep_waiting) {
  LogManager &log = LogManager::getInstance();
  int waited_ms = 0;
  bool hello_sent = false;
  bool hello_received = false;
  for (;; waited_ms += POLL_MS) {
    if (!keep_waiting(waited_ms / 1000.0)) return QUIT;
    link.service(POLL_MS);
    if (link.wasDisconnected()) {
      message = "the other pirate went away before the game started";
      return LOST;
    }
    if (!link.isConnected()) {
      if (!is_host && static_cast<uint32_t>(waited_ms) > JOIN_TIMEOUT_MS) {
        message = "no answer from the host within 10 s";
        return LOST;
      }
      continue;
    }
    if (!hello_sent) {
      NetMessage hello;
      hello.type = NetMessage::HELLO;
      hello.protocol_version = net::PROTOCOL_VERSION;
      hello.game_version = game.game_version;
      hello.data_hash = game.data_hash;
      link.send(hello, true);
      hello_sent = true;
      waited_ms = 0;
    }
    NetMessage received;
    while (link.receive(received)) {
      if (received.type == NetMessage::BUSY && !is_host) {
        message = "another pirate is already playing on that host";
        return REFUSED;
      }
      if (received.type == NetMessage::HELLO && !hello_received) {
        const std::string differ =
            differences(received.protocol_version, {received.game_version, received.data_hash});
        if (!differ.empty()) {
          message = "the other pirate plays another game: " + differ;
          link.leave();
          return REFUSED;
        }
        hello_received = true;
        if (is_host) {
          input_delay = inputDelayFor(link.roundTrip(), frame_time);
          NetMessage start;
          start.type = NetMessage::START;
          start.input_delay = input_delay;
          link.send(start, true);
          link.flush();
        }
      } else if (received.type == NetMessage::START && !is_host && hello_received) {
        input_delay = received.input_delay;
      }
    }
    if (hello_received && input_delay > 0) {
      log.writeLog("Network: input delay %d frames (round trip %u ms)", input_delay,
                   link.roundTrip());
      // The joiner starts when the start message reaches it, half a round trip from now:
      // the host starts then too, so that both sides play in step from the first frame.
      if (is_host) {
        const uint32_t until = enet_time_get() + link.roundTrip() / 2;
        while (static_cast<int32_t>(until - enet_time_get()) > 0) link.service(1);
      }
      return AGREED;
    }
    if (hello_sent && static_cast<uint32_t>(waited_ms) > JOIN_TIMEOUT_MS) {
      message = "the other pirate did not answer within 10 s";
      return LOST;
    }
  }
}

int NetHandshake::getInputDelay() const { return input_delay; }

const std::string &NetHandshake::getMessage() const { return message; }

std::string NetHandshake::differences(int protocol_version, const ReplayHeader &theirs) const {
  if (protocol_version != net::PROTOCOL_VERSION) {
    return "it speaks protocol version " + std::to_string(protocol_version) + ", this game " +
           std::to_string(net::PROTOCOL_VERSION);
  }
  if (theirs.game_version != game.game_version) {
    return "it is version " + theirs.game_version + ", this is " + game.game_version;
  }
  if (theirs.data_hash != game.data_hash) {
    return "its sprites and sounds differ (data hash " + hashToText(theirs.data_hash) + ", here " +
           hashToText(game.data_hash) + ")";
  }
  return "";
}

}  // namespace bw
