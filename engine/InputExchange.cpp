#include "InputExchange.h"

#include <algorithm>
#include <utility>

#include "LogManager.h"
#include "NetLink.h"
#include "NetMessage.h"
#include "ReplayFormat.h"
#include "TimeSource.h"

namespace bw {

namespace {

/// Frames of input held for the other side, or from it, at most; a side is far behind long
/// before this.
const size_t MAX_HELD_INPUTS = 1024;
/// This side's hashes kept for comparison at most: a minute of play, much longer than any
/// hash of the other side's can take to come.
const size_t MAX_OWN_HASHES = 64;
/// A frame number as long as any a message carries (five bytes), so that a frame that fits
/// with it fits in every message.
const int64_t LARGEST_FRAME = INT32_MAX / 2;

/// The frame with only the last of its pointer moves: the others tell the game nothing.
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

/// Whether the frame fits in one INPUTS message, with frame numbers of the largest size.
bool fitsInOneMessage(const InputFrame &frame) {
  NetMessage message;
  message.type = NetMessage::INPUTS;
  message.ack = LARGEST_FRAME;
  message.first_frame = LARGEST_FRAME;
  message.inputs.push_back(frame);
  return !encodeMessage(message).empty();
}

/// The frame without its last pointer event (click or move); false when it has none.
bool withoutLastPointerEvent(InputFrame &frame) {
  std::vector<InputEvent> events = frame.getEvents();
  const auto last_pointer = std::find_if(events.rbegin(), events.rend(), [](const InputEvent &e) {
    return e.kind == InputEvent::MOUSE_CLICK || e.kind == InputEvent::MOUSE_MOVE;
  });
  if (last_pointer == events.rend()) return false;
  events.erase(std::next(last_pointer).base());
  frame.clearEvents();
  for (const InputEvent &event : events) frame.addEvent(event);
  return true;
}

}  // namespace

InputExchange::InputExchange(NetLink &new_link, const TimeSource &new_time, ExchangeSetup new_setup,
                             int64_t new_first_frame)
    : setup(std::move(new_setup)),
      settled(0),
      first_frame(new_first_frame),
      link(new_link),
      time(new_time),
      local_base(new_first_frame),
      remote_base(new_first_frame),
      peer_ack(new_first_frame),
      unsent(false),
      last_send(0),
      waiting_for(-1),
      waiting_since(0),
      waited_frames(0),
      peer_left(false),
      peer_ended_it(false),
      local_ended_it(false),
      told_of_large_frame(false),
      outcome(PLAYING) {}

void InputExchange::addLocalInput(const InputFrame &input) {
  if (outcome != PLAYING) return;
  InputFrame frame = withLastPointerMove(input);
  bool cut = false;
  while (!fitsInOneMessage(frame) && withoutLastPointerEvent(frame)) cut = true;
  if (cut && !told_of_large_frame) {
    LogManager::getInstance().writeLog(
        "Network: a frame's input was too large for one message; pointer events were left out");
    told_of_large_frame = true;
  }
  if (frame.asksToQuit()) local_ended_it = true;
  local_inputs.push_back(std::move(frame));
  unsent = true;
  if (local_inputs.size() > MAX_HELD_INPUTS) {
    stop(LOST, "the other pirate stopped confirming our moves");
  }
}

void InputExchange::update() {
  readMessages();
  if (unsent || time.nowMs() - last_send >= RESEND_MS) sendInputs();
  afterUpdate();
}

bool InputExchange::keepWaiting(int64_t frame) {
  if (outcome != PLAYING) return false;
  if (peer_left || link.wasDisconnected()) {
    stop(PEER_LEFT, "the other pirate left");
    return false;
  }
  const int64_t now = time.nowMs();
  if (waiting_for != frame) {
    waiting_for = frame;
    waiting_since = now;
    waited_frames++;
  }
  if (now - waiting_since >= LOST_AFTER_MS) {
    stop(LOST, "nothing heard from the other pirate for 10 s");
    return false;
  }
  return true;
}

int64_t InputExchange::framesAhead(int64_t frame, int frame_time_ms) const {
  if (frame < setup.input_delay || remoteEnd() == first_frame) return 0;
  // The other side's latest input we hold was sampled in its frame (that frame - delay),
  // about half a round trip ago; its delay is taken to be ours.
  const int64_t peer_frame = remoteEnd() - 1 - setup.input_delay;
  // In step, its newest input is at most this many frames old when we start a frame; a side
  // further ahead than that gives some time back each frame until it is not.
  const int64_t in_flight =
      static_cast<int64_t>(link.roundTrip()) / 2 / std::max(frame_time_ms, 1) + 1;
  return std::max<int64_t>(frame - peer_frame - in_flight, 0);
}

bool InputExchange::peerNeedsInput() const {
  // A lost peer needs nothing more; after a difference, the other side needs our input to
  // reach the same hash and name the same frame.
  return outcome != PLAYING && outcome != LOST && !peer_left && link.isConnected() &&
         peer_ack < settled;
}

void InputExchange::stop(Outcome new_outcome, const std::string &new_message) {
  if (outcome != PLAYING) return;
  outcome = new_outcome;
  message = new_message;
  LogManager::getInstance().writeLog("%s", message.c_str());
}

void InputExchange::end() {
  const bool peer_left_it = peer_ended_it && !local_ended_it;
  stop(peer_left_it ? PEER_LEFT : ENDED,
       peer_left_it ? "the other pirate left" : "Network: the game ended on both sides");
}

InputExchange::Outcome InputExchange::getOutcome() const { return outcome; }

const std::string &InputExchange::getMessage() const { return message; }

int64_t InputExchange::getWaitedFrames() const { return waited_frames; }

InputFrame InputExchange::merged(const InputFrame &local, const InputFrame &remote) {
  if (remote.asksToQuit()) peer_ended_it = true;
  const InputFrame &first = setup.side == 0 ? local : remote;
  const InputFrame &second = setup.side == 0 ? remote : local;
  InputFrame input = first;
  for (const InputEvent &event : second.getEvents()) input.addEvent(event);
  input.setHeld(first.getHeld() | second.getHeld());
  return input;
}

void InputExchange::hashState(int64_t count) {
  if (outcome != PLAYING || count % replay::HASH_INTERVAL != 0) return;
  const uint64_t hash = setup.state_hash();
  own_hashes[count] = hash;
  if (own_hashes.size() > MAX_OWN_HASHES) own_hashes.erase(own_hashes.begin());
  NetMessage outgoing;
  outgoing.type = NetMessage::HASH;
  outgoing.frame = count;
  outgoing.hash = hash;
  link.send(outgoing, true);
  compareHashes();
}

void InputExchange::forgetBefore(int64_t frame) {
  while (remote_base < frame - net::MAX_INPUTS && !remote_inputs.empty()) {
    remote_inputs.pop_front();
    remote_base++;
  }
  while (local_base < std::min(peer_ack, frame) && !local_inputs.empty()) {
    local_inputs.pop_front();
    local_base++;
  }
}

const InputFrame &InputExchange::localAt(int64_t frame) const {
  return local_inputs[static_cast<size_t>(frame - local_base)];
}

const InputFrame &InputExchange::remoteAt(int64_t frame) const {
  return remote_inputs[static_cast<size_t>(frame - remote_base)];
}

int64_t InputExchange::localEnd() const {
  return local_base + static_cast<int64_t>(local_inputs.size());
}

int64_t InputExchange::remoteBase() const { return remote_base; }

int64_t InputExchange::remoteEnd() const {
  return remote_base + static_cast<int64_t>(remote_inputs.size());
}

void InputExchange::readMessages() {
  NetMessage received;
  while (link.receive(received)) {
    switch (received.type) {
      case NetMessage::INPUTS:
        takeInputs(received);
        break;
      case NetMessage::HASH:
        takeHash(received.frame, received.hash);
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

void InputExchange::takeInputs(const NetMessage &received) {
  if (received.ack > localEnd()) {
    link.drop("it confirms input never sent");
    return;
  }
  peer_ack = std::max(peer_ack, received.ack);
  // The other side sends from the first frame we have not confirmed, so its input never
  // starts after a gap.
  if (received.first_frame > remoteEnd()) {
    link.drop("input after a gap");
    return;
  }
  // The other side plays at most MAX_PREDICTION frames past the input of ours it holds, and
  // samples at most its input delay past that.
  const int64_t end = received.first_frame + static_cast<int64_t>(received.inputs.size());
  if (end > localEnd() + MAX_PREDICTION + net::MAX_INPUT_DELAY + 1) {
    link.drop("input too far ahead");
    return;
  }
  for (size_t i = 0; i < received.inputs.size(); i++) {
    const int64_t frame = received.first_frame + static_cast<int64_t>(i);
    if (frame < remote_base) continue;
    InputFrame input = setup.peer_filter(received.inputs[i]);
    // What was sent again must be what came before: the frames before it are held, so the
    // message is refused before any of it is taken.
    if (frame < remoteEnd()) {
      if (input != remoteAt(frame)) {
        link.drop("input that changes a frame already received");
        return;
      }
      continue;
    }
    if (remote_inputs.size() >= MAX_HELD_INPUTS) {
      link.drop("more input ahead than is kept");
      return;
    }
    remote_inputs.push_back(std::move(input));
  }
}

void InputExchange::takeHash(int64_t frame, uint64_t hash) {
  if (frame % replay::HASH_INTERVAL != 0) {
    link.drop("a state hash between two hash frames");
    return;
  }
  // The other side is never further ahead than its input delay and its predictions, so a
  // hash beyond that is made up; refusing it keeps the table small, so that no hash still due
  // is ever pushed out.
  if (frame > settled + int64_t{HASH_INTERVALS_AHEAD} * replay::HASH_INTERVAL) {
    link.drop("a state hash for a frame far ahead");
    return;
  }
  if (frame <= settled && own_hashes.count(frame) == 0) {
    link.drop("a state hash for a frame already compared");
    return;
  }
  if (!peer_hashes.emplace(frame, hash).second) {
    link.drop("a second state hash for one frame");
    return;
  }
  compareHashes();
}

void InputExchange::sendInputs() {
  if (!link.isConnected()) return;
  NetMessage outgoing;
  outgoing.type = NetMessage::INPUTS;
  outgoing.ack = remoteEnd();
  outgoing.first_frame = std::max(local_base, peer_ack);
  for (int64_t frame = outgoing.first_frame;
       frame < localEnd() && static_cast<int>(outgoing.inputs.size()) < net::MAX_INPUTS; frame++) {
    outgoing.inputs.push_back(localAt(frame));
  }
  if (outgoing.inputs.empty()) {
    // Nothing new to send; the confirmation alone still helps the other side.
    outgoing.first_frame = localEnd() - 1;
    if (outgoing.first_frame < local_base) return;
    outgoing.inputs.push_back(local_inputs.back());
  }
  link.send(outgoing, false);
  link.flush();
  unsent = false;
  last_send = time.nowMs();
}

void InputExchange::compareHashes() {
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
    own_hashes.erase(own);
    it = peer_hashes.erase(it);
  }
}

}  // namespace bw
