#include "Lockstep.h"

#include <algorithm>

#include "Clock.h"
#include "GameManager.h"
#include "GameStateHash.h"
#include "InputManager.h"
#include "LogManager.h"
#include "NetLink.h"
#include "NetMessage.h"
#include "ReplayFormat.h"

namespace bw {

namespace {

/// Frames of input held for the other side at most; it is far behind long before this.
const size_t MAX_HELD_INPUTS = 1024;
/// Hashes kept for comparison at most, of either side.
const size_t MAX_HASHES = 64;
/// How long a finished game goes on sending its input for the other side to finish too.
const uint32_t LINGER_MS = 3000;
/// The wait between two sends of the input while waiting.
const uint32_t RESEND_MS = 16;
/// What the side ahead gives up per frame, so that the other catches up gently.
const int SLOW_DOWN_MS = 2;
/// How often the waiting notice is drawn again.
const uint32_t NOTICE_EVERY_MS = 100;

/// Milliseconds on a stopwatch.
uint32_t millisecondsOn(const Clock &clock) { return static_cast<uint32_t>(clock.split() / 1000); }

/// The frame with only the last of its pointer moves, so that it always fits in a message.
InputFrame withLastPointerMove(const InputFrame &frame) {
  const std::vector<InputEvent> &events = frame.getEvents();
  int last_move = -1;
  for (size_t i = 0; i < events.size(); i++) {
    if (events[i].kind == InputEvent::MOUSE_MOVE) last_move = static_cast<int>(i);
  }
  InputFrame compact;
  compact.setHeld(frame.getHeld());
  for (size_t i = 0; i < events.size(); i++) {
    if (events[i].kind != InputEvent::MOUSE_MOVE || static_cast<int>(i) == last_move) {
      compact.addEvent(events[i]);
    }
  }
  return compact;
}

InputFrame escapePress() {
  InputFrame frame;
  frame.addEvent({InputEvent::KEY_PRESS, Input::ESCAPE, Position()});
  return frame;
}

}  // namespace

Lockstep::Lockstep(NetLink &new_link, int new_side, int input_delay, KeyMap new_key_map)
    : link(new_link),
      side(new_side),
      delay(input_delay),
      key_map(std::move(new_key_map)),
      listener(nullptr),
      local_base(input_delay),
      remote_base(input_delay),
      peer_ack(input_delay),
      outcome(PLAYING),
      waited_frames(0),
      peer_left(false),
      peer_pressed_escape(false),
      local_pressed_escape(false),
      last_played(-1) {}

void Lockstep::alsoTell(FrameSession *session) { listener = session; }

void Lockstep::takeLocalInputFrom(std::function<bool(InputFrame &)> source) {
  local_source = std::move(source);
}

void Lockstep::setWaitNotice(WaitNotice notice) { wait_notice = std::move(notice); }

void Lockstep::frameInput(int frame, InputFrame &input) {
  GameManager &game_manager = GameManager::getInstance();
  InputFrame sample;
  if (outcome == PLAYING) {
    if (local_source) {
      if (!local_source(sample)) sample = escapePress();
    } else {
      sample = carried;
      for (const InputEvent &event : input.getEvents()) sample.addEvent(event);
      sample.setHeld(input.getHeld());
    }
    carried = InputFrame();
    if (game_manager.getGameOver()) {
      // A close request: it ends the game on both machines, as Escape does.
      game_manager.setGameOver(false);
      sample.addEvent({InputEvent::KEY_PRESS, Input::ESCAPE, Position()});
    }
    if (sample.hasKeyPress(Input::ESCAPE)) local_pressed_escape = true;
    local_inputs.push_back(withLastPointerMove(key_map(sample)));
    if (local_inputs.size() > MAX_HELD_INPUTS) {
      stop(LOST, "the other pirate stopped confirming our moves");
    }
  }
  link.service(0);
  readMessages();
  sendInputs();
  slowDownWhenAhead(frame);
  input = InputFrame();
  if (outcome != PLAYING || !waitForInput(frame)) {
    game_manager.setGameOver(true);
    return;
  }

  const InputFrame none;
  const InputFrame &local = frame < delay ? none : local_inputs[frame - local_base];
  const InputFrame &remote = frame < delay ? none : remote_inputs[frame - remote_base];
  if (remote.hasKeyPress(Input::ESCAPE)) peer_pressed_escape = true;
  const InputFrame &first = side == 0 ? local : remote;
  const InputFrame &second = side == 0 ? remote : local;
  input = first;
  for (const InputEvent &event : second.getEvents()) input.addEvent(event);
  input.setHeld(first.getHeld() | second.getHeld());
  last_played = frame;
  if (listener != nullptr) listener->frameInput(frame, input);

  // Played frames are dropped once the other side has confirmed them too.
  if (frame >= delay) {
    remote_inputs.pop_front();
    remote_base++;
  }
  while (local_base < std::min<int64_t>(peer_ack, frame + 1) && !local_inputs.empty()) {
    local_inputs.pop_front();
    local_base++;
  }
}

void Lockstep::frameDone(int frame) {
  if (listener != nullptr) listener->frameDone(frame);
  const int64_t played = frame + 1;
  if (outcome != PLAYING || played % replay::HASH_INTERVAL != 0) return;
  const uint64_t hash = hashGameState();
  own_hashes[played] = hash;
  if (own_hashes.size() > MAX_HASHES) own_hashes.erase(own_hashes.begin());
  NetMessage outgoing;
  outgoing.type = NetMessage::HASH;
  outgoing.frame = played;
  outgoing.hash = hash;
  link.send(outgoing, true);
  compareHashes();
}

void Lockstep::finish() {
  if (outcome == PLAYING) {
    const bool peer_ended_it = peer_pressed_escape && !local_pressed_escape;
    stop(peer_ended_it ? PEER_LEFT : ENDED,
         peer_ended_it ? "the other pirate left" : "Network: the game ended on both sides");
  }
  // The other side may still need our input to reach the same end.
  const Clock lingering;
  const bool ended_together = outcome == ENDED || outcome == PEER_LEFT;
  while (ended_together && !peer_left && link.isConnected() && peer_ack <= last_played &&
         millisecondsOn(lingering) < LINGER_MS) {
    sendInputs();
    link.service(RESEND_MS);
    readMessages();
  }
  link.leave();
  if (link.getDropped() > 0) {
    LogManager::getInstance().writeLog("Network: %lld messages dropped",
                                       static_cast<long long>(link.getDropped()));
  }
}

Lockstep::Outcome Lockstep::getOutcome() const { return outcome; }

const std::string &Lockstep::getMessage() const { return message; }

int64_t Lockstep::getWaitedFrames() const { return waited_frames; }

void Lockstep::readMessages() {
  NetMessage received;
  while (link.receive(received)) {
    switch (received.type) {
      case NetMessage::INPUTS: {
        const int64_t sampled = local_base + static_cast<int64_t>(local_inputs.size());
        if (received.ack > sampled) {
          link.drop("it confirms input never sent");
          break;
        }
        peer_ack = std::max(peer_ack, received.ack);
        for (size_t i = 0; i < received.inputs.size(); i++) {
          const int64_t at = received.first_frame + static_cast<int64_t>(i);
          const int64_t next = remote_base + static_cast<int64_t>(remote_inputs.size());
          if (at == next && remote_inputs.size() < MAX_HELD_INPUTS) {
            remote_inputs.push_back(received.inputs[i]);
          }
        }
        break;
      }
      case NetMessage::HASH:
        if (received.frame % replay::HASH_INTERVAL != 0) {
          link.drop("a state hash between two hash frames");
          break;
        }
        peer_hashes[received.frame] = received.hash;
        if (peer_hashes.size() > MAX_HASHES) peer_hashes.erase(peer_hashes.begin());
        compareHashes();
        break;
      case NetMessage::LEAVE:
        peer_left = true;
        break;
      default:
        link.drop("a message of the handshake, after it");
        break;
    }
  }
}

void Lockstep::sendInputs() {
  if (!link.isConnected()) return;
  NetMessage outgoing;
  outgoing.type = NetMessage::INPUTS;
  outgoing.ack = remote_base + static_cast<int64_t>(remote_inputs.size());
  outgoing.first_frame = std::max(local_base, peer_ack);
  for (int64_t frame = outgoing.first_frame;
       frame < local_base + static_cast<int64_t>(local_inputs.size()) &&
       static_cast<int>(outgoing.inputs.size()) < net::MAX_INPUTS;
       frame++) {
    outgoing.inputs.push_back(local_inputs[frame - local_base]);
  }
  if (outgoing.inputs.empty()) {
    // Nothing new to send; the confirmation alone still helps the other side.
    outgoing.first_frame = local_base + static_cast<int64_t>(local_inputs.size()) - 1;
    if (outgoing.first_frame < local_base) return;
    outgoing.inputs.push_back(local_inputs.back());
  }
  link.send(outgoing, false);
  link.flush();
}

bool Lockstep::waitForInput(int frame) {
  auto have = [&] {
    return frame < delay || frame < remote_base + static_cast<int64_t>(remote_inputs.size());
  };
  if (have()) return true;
  waited_frames++;
  const Clock waiting;
  // The frames go on from when the input came, not from when it was due.
  struct PostponeOnReturn {
    const Clock &waiting;
    ~PostponeOnReturn() { GameManager::getInstance().postponeBeat(waiting.split()); }
  } postpone{waiting};
  uint32_t last_send = 0;
  uint32_t last_notice = 0;
  InputManager &input_manager = InputManager::getInstance();
  while (!have()) {
    link.service(2);
    readMessages();
    if (outcome != PLAYING) return false;
    if (peer_left || link.wasDisconnected()) {
      stop(PEER_LEFT, "the other pirate left");
      return false;
    }
    const uint32_t now = millisecondsOn(waiting);
    if (now - last_send >= RESEND_MS) {
      sendInputs();
      last_send = now;
    }
    if (link.silence() > LOST_AFTER_MS) {
      stop(LOST, "nothing heard from the other pirate for 10 s");
      return false;
    }
    // The window stays responsive: Escape or a close request leave the game.
    if (input_manager.isStarted()) {
      const InputFrame window = input_manager.readWindow();
      if (GameManager::getInstance().getGameOver() || window.hasKeyPress(Input::ESCAPE)) {
        stop(ENDED, "Network: left while waiting for the other pirate");
        return false;
      }
      for (const InputEvent &event : window.getEvents()) carried.addEvent(event);
    }
    if (now >= NOTICE_AFTER_MS && now - last_notice >= NOTICE_EVERY_MS) {
      if (last_notice == 0) {
        LogManager::getInstance().writeLog("Network: waiting for the other pirate");
      }
      if (wait_notice) wait_notice(now / 1000.0);
      last_notice = now;
    }
  }
  return true;
}

void Lockstep::slowDownWhenAhead(int frame) {
  if (frame < delay || remote_inputs.empty()) return;
  // The other side's latest input we hold was sampled in its frame (that frame - delay),
  // about half a round trip ago.
  const int64_t peer_frame = remote_base + static_cast<int64_t>(remote_inputs.size()) - 1 - delay;
  const int64_t frame_time = GameManager::getInstance().getFrameTime();
  // In step, its newest input is at most this many frames old when we start a frame; a side
  // further ahead than that gives a little time back each frame until it is not.
  const int64_t in_flight = link.roundTrip() / 2 / frame_time + 1;
  if (frame - peer_frame > in_flight) {
    waitMicroseconds(int64_t{SLOW_DOWN_MS} * 1000);
    GameManager::getInstance().postponeBeat(int64_t{SLOW_DOWN_MS} * 1000);
  }
}

void Lockstep::compareHashes() {
  for (auto it = peer_hashes.begin(); it != peer_hashes.end();) {
    const auto own = own_hashes.find(it->first);
    if (own == own_hashes.end()) {
      ++it;
      continue;
    }
    if (own->second != it->second) {
      stop(DIFFERS,
           "the two games went apart: their states differ at frame " + std::to_string(it->first));
      return;
    }
    it = peer_hashes.erase(it);
  }
}

void Lockstep::stop(Outcome new_outcome, const std::string &new_message) {
  if (outcome != PLAYING) return;
  outcome = new_outcome;
  message = new_message;
  LogManager::getInstance().writeLog("%s", message.c_str());
  GameManager::getInstance().setGameOver(true);
}

}  // namespace bw
