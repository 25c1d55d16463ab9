/*
 * Agrees with the other side, before the first frame, that both run the same game and which input
 * delay they use. Each poll services the link, sends our HELLO (and PROOF, if one is required)
 * once connected, and feeds what arrives to answer. When the host has accepted the HELLO and any
 * proof, it picks the delay from the round trip and sends START, which the joiner waits for. The
 * result leaves WAITING once and then stays; frameInput and frameDone drive the same polling from
 * a game loop.
 */
#include "NetHandshake.h"

#include "GameManager.h"
#include "InputDelay.h"
#include "LogManager.h"
#include "NetLink.h"
#include "NetMessage.h"
#include "StateHash.h"
#include "TimeSource.h"

namespace bw {

// No proof is asked for by default, so proved starts true; requireProof turns it false. The -1 in
// hello_sent_at means that no HELLO has gone out yet.
NetHandshake::NetHandshake(NetLink &new_link, const TimeSource &new_clock, bool host,
                           const ReplayHeader &our_game, int frame_time_ms)
    : link(new_link),
      clock(new_clock),
      is_host(host),
      game(our_game),
      frame_time(frame_time_ms),
      result(WAITING),
      input_delay(0),
      started_at(new_clock.nowMs()),
      hello_sent_at(-1),
      hello_received(false),
      our_proof{},
      proved(true),
      start_at(-1) {}

NetHandshake::Result NetHandshake::poll() {
  if (result != WAITING) return result;
  link.service(0);
  const int64_t now = clock.nowMs();
  if (link.wasDisconnected()) {
    end(LOST, "the other pirate went away before the game started");
    return result;
  }
  if (!link.isConnected()) {
    // Only the joiner gives up while unconnected; a host goes on waiting for someone to join.
    if (!is_host && now - started_at > ANSWER_TIMEOUT_MS) {
      end(LOST, "no answer from the host within 10 s");
    }
    return result;
  }
  if (hello_sent_at < 0) {
    NetMessage hello;
    hello.type = NetMessage::HELLO;
    hello.protocol_version = net::PROTOCOL_VERSION;
    hello.game_version = game.game_version;
    hello.data_hash = game.data_hash;
    link.send(hello, true);
    if (proof_check) {
      NetMessage proof;
      proof.type = NetMessage::PROOF;
      proof.proof = our_proof;
      link.send(proof, true);
    }
    link.flush();
    hello_sent_at = now;
  }
  NetMessage received;
  while (result == WAITING && link.receive(received)) answer(received);
  if (result != WAITING) return result;
  // A positive delay implies that the proof was accepted as well: the host sets it in start, the
  // joiner on START, and both require proved.
  if (hello_received && input_delay > 0) {
    // The joiner starts when the START reaches it, half a round trip after it was sent: the
    // host starts then too, so that both sides play in step from the first frame.
    if (is_host && now < start_at) return result;
    result = AGREED;
    return result;
  }
  // Counted from our own HELLO, so time spent waiting for a connection does not use up the other
  // side's 10 s.
  if (now - hello_sent_at > ANSWER_TIMEOUT_MS) {
    end(LOST, "the other pirate did not answer within 10 s");
  }
  return result;
}

void NetHandshake::quit() {
  if (result != WAITING) return;
  LogManager::getInstance().writeLog("Network: quit before the game started");
  result = QUIT;
  link.leave();
}

void NetHandshake::setWaitNotice(WaitNotice notice) { wait_notice = std::move(notice); }

// Has to come before the poll that sends the HELLO, since our proof goes out only together with
// it.
void NetHandshake::requireProof(const Proof &ours, ProofCheck check) {
  our_proof = ours;
  proof_check = std::move(check);
  proved = false;
}

bool NetHandshake::frameInput(int /*frame*/, InputFrame &input) {
  if (input.asksToQuit()) {
    quit();
  } else {
    poll();
  }
  // The local input is cleared after the quit check, so no key pressed while waiting reaches the
  // game. Setting game over once the result is settled lets the waiting loop end.
  input = InputFrame();
  GameManager::getInstance().setGameOver(result != WAITING);
  return true;
}

void NetHandshake::frameDone(int /*frame*/) {
  const int64_t waited = clock.nowMs() - started_at;
  if (result != WAITING || waited < net::NOTICE_AFTER_MS || !wait_notice) {
    // Nothing new to show: the frames shown stay the game's alone, alike on both machines.
    GameManager::getInstance().holdFrame();
    return;
  }
  // Handed over in seconds, counted from construction: 2500 ms becomes 2.5.
  wait_notice(static_cast<double>(waited) / 1000);
}

NetHandshake::Result NetHandshake::getResult() const { return result; }

int NetHandshake::getInputDelay() const { return input_delay; }

const std::string &NetHandshake::getMessage() const { return message; }

void NetHandshake::answer(const NetMessage &received) {
  if (received.type == NetMessage::BUSY && !is_host) {
    end(REFUSED, "another pirate is already playing on that host");
    return;
  }
  if (received.type == NetMessage::HELLO && !hello_received) {
    const std::string differ =
        differences(received.protocol_version, {received.game_version, received.data_hash});
    if (!differ.empty()) {
      end(REFUSED, "the other pirate plays another game: " + differ);
      link.leave();
      return;
    }
    hello_received = true;
    // HELLO and PROOF may be accepted in either order; whichever completes the pair makes the host
    // start, so start runs once.
    if (is_host && proved) start();
    return;
  }
  if (received.type == NetMessage::PROOF && proof_check && !proved) {
    if (!proof_check(received.proof)) {
      end(REFUSED, "the other side does not know the room's code");
      link.leave();
      return;
    }
    proved = true;
    if (is_host && hello_received) start();
    return;
  }
  if (received.type == NetMessage::START && !is_host && hello_received && proved &&
      input_delay == 0) {
    input_delay = received.input_delay;
    return;
  }
  // Repeated HELLOs, a PROOF nobody asked for and a START sent to the host all end up here.
  link.drop("a message out of place in the handshake");
}

void NetHandshake::start() {
  const uint32_t round_trip = link.roundTrip();
  if (round_trip > MAX_ROUND_TRIP_MS) {
    end(REFUSED, "the round trip to the other pirate is " + std::to_string(round_trip) +
                     " ms, longer than the " + std::to_string(MAX_ROUND_TRIP_MS) +
                     " ms a game can be played over");
    link.leave();
    return;
  }
  input_delay = inputDelayFor(round_trip, frame_time);
  NetMessage start_message;
  start_message.type = NetMessage::START;
  start_message.input_delay = input_delay;
  link.send(start_message, true);
  link.flush();
  // With a round trip of 80 ms the host holds back 40 ms, about the time START needs to reach the
  // joiner.
  start_at = clock.nowMs() + round_trip / 2;
}

void NetHandshake::end(Result new_result, const std::string &why) {
  result = new_result;
  message = why;
}

// Gives the first difference found, or an empty text when the games match. The protocol is
// compared first, then the game version, and the data hash only between equal versions.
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
