/*
 * Brings two players' links together from a shared room code. Starting derives keys from the code,
 * opens the meeting server's topic, and asks for a relay or public address and a router mapping;
 * after that, poll moves a state machine on without blocking. The host goes from meeting to
 * waiting for a peer, then punching; the joiner waits for the room, punches, and then connects. As
 * a frame session, it polls once a frame and ends the game loop when the result is settled and any
 * linger time has passed.
 */
#include "RoomConnector.h"

#include <sodium.h>

#include <chrono>

#include "EnetLink.h"
#include "GameManager.h"
#include "HolePunch.h"
#include "HolePunchFilter.h"
#include "InputFrame.h"
#include "LogManager.h"
#include "RelayShim.h"
#include "TimeSource.h"
#include "TurnClient.h"

namespace bw {

namespace {

/// Local addresses a side offers at most: the rest of a room message's room is for the others.
const size_t MOST_LOCAL_ADDRESSES = 4;

// The line is passed as an argument, not as the format, because it can hold percent signs from
// server names or error texts.
void log(const std::string &line) { LogManager::getInstance().writeLog("%s", line.c_str()); }

}  // namespace

// stage_started_at is copied from started_at, so started_at must stay declared before it in the
// class.
RoomConnector::RoomConnector(EnetLink &new_link, const TimeSource &new_clock,
                             const RoomServer &new_server, PortMapper &new_mapper)
    : link(new_link),
      clock(new_clock),
      server(new_server),
      is_host(false),
      stage(MEETING),
      result(WORKING),
      mapper(new_mapper),
      mapping_done(false),
      our_token{},
      peer_token{},
      relayed(false),
      started_at(new_clock.nowMs()),
      stage_started_at(started_at),
      linger_ms(0),
      connected_at(-1) {}

// The filters leave the link before the objects behind them are destroyed. The mapping task uses
// this object and writes mapped, so it must have ended before mapped is read and the members go.
RoomConnector::~RoomConnector() {
  if (punch_filter) link.removeDatagramFilter(punch_filter.get());
  if (shim) link.removeDatagramFilter(shim.get());
  if (mapping.valid()) mapping.wait();
  if (!mapped.isEmpty()) mapper.unmap();
}

int RoomConnector::host() {
  is_host = true;
  code = RoomCode::generate();
  return start();
}

int RoomConnector::join(const RoomCode &room) {
  is_host = false;
  code = room;
  return start();
}

// Returns -1 with the result already FAILED when the keys, the server's address or the meeting
// topic cannot be had. A host whose code could not be generated ends here too, since no keys can
// be derived from an empty code.
int RoomConnector::start() {
  const int64_t now = clock.nowMs();
  started_at = now;
  stage_started_at = now;
  if (sodium_init() < 0 || keys.derive(code) != 0) {
    fail("cannot make the room's keys (the log says why)");
    return -1;
  }
  // The random token marks this attempt: an answer must repeat it, and the proofs of both sides
  // are made over it.
  randombytes_buf(our_token.data(), our_token.size());
  std::string why;
  if (!resolveNetAddress(server.name, static_cast<uint16_t>(server.relay_port), relay_address,
                         why)) {
    fail("cannot find the meeting server: " + why);
    return -1;
  }
  if (rendezvous.open(server.name, server.broker_port, keys.topic(),
                      is_host ? Rendezvous::HOST : Rendezvous::JOINER) != 0) {
    fail(rendezvous.getError());
    return -1;
  }
  log(std::string("Network: ") + (is_host ? "opening a room" : "looking for the room") +
      " on the meeting server " + serverName(server.broker_port));

  // The relay learns this socket's public address; the host's also lends it a relay address.
  turn = std::make_unique<TurnClient>(relay_address, server.relay_user, server.relay_password,
                                      link.datagramSender());
  shim = std::make_unique<RelayShim>(*turn, clock, link.getPort());
  // A relay that cannot be opened does not stop the host: the shim then has no local port, and
  // candidates leaves the relay out.
  if (is_host && shim->open() != 0) log("Network: the relay cannot be used (the log says why)");
  link.addDatagramFilter(shim.get());
  if (is_host) {
    turn->requestAllocation(now);
  } else {
    turn->requestBinding(now);
  }
  const int port = link.getPort();
  // The mapping runs on its own thread so that a slow router does not hold up the frames. That
  // thread writes mapped, so nothing here may read it until gathered has taken the future's
  // result.
  mapping = std::async(std::launch::async, [this, port] { return mapper.map(port, mapped) == 0; });
  return 0;
}

// Does one step without waiting and returns where the attempt stands. Once the result is no longer
// WORKING, further calls do nothing.
RoomConnector::Result RoomConnector::poll() {
  if (result != WORKING) return result;
  link.service(0);
  rendezvous.poll(0);
  const int64_t now = clock.nowMs();
  // The meeting server matters only until both sides have each other's addresses; losing it later
  // must not end a punch under way. The comparison relies on the order in which the stages are
  // declared.
  if (rendezvous.getState() == Rendezvous::FAILED && stage <= WAITING_FOR_PEER) {
    fail(rendezvous.getError());
    return result;
  }
  switch (stage) {
    case MEETING:
      meet(now);
      break;
    case WAITING_FOR_ROOM:
      awaitRoom(now);
      break;
    case WAITING_FOR_PEER:
      awaitPeer(now);
      break;
    case PUNCHING:
      punchThrough(now);
      break;
    case CONNECTING:
      awaitConnection(now);
      break;
    case DONE:
      break;
  }
  return result;
}

void RoomConnector::meet(int64_t now) {
  if (rendezvous.getState() != Rendezvous::READY) {
    if (now - started_at > MEETING_TIMEOUT_MS) {
      fail("cannot reach the meeting server at " + serverName(server.broker_port) +
           ": it did not answer within " + std::to_string(MEETING_TIMEOUT_MS / 1000) + " s");
    }
    return;
  }
  // The joiner starts looking for the offer at once, while its own addresses are still being
  // gathered; the host must gather first because its offer carries them.
  if (!is_host) {
    stage = WAITING_FOR_ROOM;
    stage_started_at = now;
    return;
  }
  if (!gathered(now)) return;
  post(RoomMessage::OFFER);
  log("Network: the room is open");
  stage = WAITING_FOR_PEER;
  stage_started_at = now;
  // Called only after the offer is posted, so the code is not shown before there is an offer to
  // find.
  if (room_opened) room_opened(code);
}

void RoomConnector::awaitRoom(int64_t now) {
  RoomMessage offer;
  // An empty peer_candidates stands for no offer yet. Once an offer has filled it, later polls
  // skip this loop and only wait for gathered, so the first usable offer is the one kept.
  while (peer_candidates.empty() && nextMessage(offer)) {
    if (offer.type == RoomMessage::FULL) {
      fail("the room " + code.toString() + " is full: two pirates already play in it");
      return;
    }
    if (offer.type != RoomMessage::OFFER) continue;
    peer_token = offer.token;
    peer_candidates = offer.candidates;
    log("Network: found the room, with " + std::to_string(offer.candidates.size()) +
        " ways to the host");
  }
  if (peer_candidates.empty()) {
    if (now - stage_started_at > ROOM_WAIT_MS) {
      fail("there is no room " + code.toString() + " on " + server.name +
           ": the code is wrong, or the room has closed");
    }
    return;
  }
  // The answer carries this side's addresses, so it waits for them; the punch starts in the same
  // step as the answer goes out.
  if (!gathered(now)) return;
  post(RoomMessage::ANSWER);
  startPunch(now);
}

void RoomConnector::awaitPeer(int64_t now) {
  RoomMessage answer;
  while (nextMessage(answer)) {
    // An answer counts only when it repeats the token of this host's offer; one made for another
    // offer is passed over.
    if (answer.type != RoomMessage::ANSWER || answer.peer_token != our_token) continue;
    peer_token = answer.token;
    peer_candidates = answer.candidates;
    log("Network: the other pirate is in the room, with " +
        std::to_string(answer.candidates.size()) + " ways to it");
    // A third pirate who has the code is told the room is full.
    post(RoomMessage::FULL);
    // The relay forwards only from the public addresses the joiner named.
    for (const RoomCandidate &candidate : peer_candidates) {
      if (candidate.kind != RoomCandidate::LOCAL && !candidate.address.isPrivate()) {
        // The permission is for the IP address alone, without the port.
        turn->permitIp(candidate.address.ip, now);
      }
    }
    startPunch(now);
    return;
  }
  if (now - stage_started_at > ROOM_OPEN_MS) {
    fail("nobody joined the room " + code.toString() + " within " +
         std::to_string(ROOM_OPEN_MS / 60000) + " minutes");
  }
}

// The two sides do different work here: the host narrows whom the link accepts and waits to be
// connected to, while the joiner follows the punch's outcome and makes the connection.
void RoomConnector::punchThrough(int64_t now) {
  if (is_host) {
    // The joiner comes straight from where its probes came from, or through the relay.
    std::vector<NetAddress> allowed;
    if (!punch->getPeerSeenAt().isEmpty()) allowed.push_back(punch->getPeerSeenAt());
    if (shim->getLocalAddress().port != 0) allowed.push_back(shim->getLocalAddress());
    // The list is built anew at each poll, because the address the joiner's probes come from
    // becomes known only during the punch.
    link.acceptOnlyFrom(allowed);
    if (link.isConnected()) {
      // Relayed traffic reaches the link from the shim's local address, so a peer at that address
      // came through the relay.
      connected(link.getPeerAddress() == shim->getLocalAddress());
    } else if (now - stage_started_at > HolePunch::TIMEOUT_MS + CONNECT_TIMEOUT_MS) {
      fail("the other pirate found no way here: " +
           std::string(turn->getRelayed().isEmpty()
                           ? "no direct path, and no relay (" + turn->getError() + ")"
                           : "no direct path, nor through the relay"));
    }
    return;
  }
  switch (punch->getState()) {
    case HolePunch::PUNCHING:
      return;
    case HolePunch::FOUND:
      log("Network: a direct path to the host at " + punch->getPath().toString());
      relayed = false;
      if (link.connectTo(punch->getPath()) != 0) {
        fail(link.getError());
        return;
      }
      break;
    case HolePunch::FAILED: {
      NetAddress relay;
      // Relay addresses were kept out of the punch, so the host's is looked up in its offer only
      // now, as the fallback.
      for (const RoomCandidate &candidate : peer_candidates) {
        if (candidate.kind == RoomCandidate::RELAYED) relay = candidate.address;
      }
      if (relay.isEmpty()) {
        fail(
            "no path to the other pirate: no direct path through the routers, and the host "
            "has no relay");
        return;
      }
      log("Network: no direct path; through the host's relay at " + relay.toString());
      relayed = true;
      if (link.connectTo(relay) != 0) {
        fail(link.getError());
        return;
      }
      break;
    }
  }
  // Reached only when connectTo has started, directly or through the relay; the connection gets
  // its own time limit from here.
  stage = CONNECTING;
  stage_started_at = now;
}

void RoomConnector::awaitConnection(int64_t now) {
  // Success is tested before the time limit, so a connection made just before a late poll still
  // counts.
  if (link.isConnected()) {
    connected(relayed);
  } else if (link.wasDisconnected() || now - stage_started_at > CONNECT_TIMEOUT_MS) {
    fail(relayed
             ? "cannot reach the other pirate through the relay at " + serverName(server.relay_port)
             : "cannot connect to the other pirate at " + punch->getPath().toString());
  }
}

// True once this side knows enough of its addresses to post them. That is when the relay has
// answered or failed and the mapping has finished or had MAPPING_WAIT_MS, or in any case after
// GATHERING_MS, so a silent relay or router cannot hold the room up for good.
bool RoomConnector::gathered(int64_t now) {
  if (!mapping_done && mapping.valid() &&
      mapping.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    // get may be called only once on a future, and it makes the thread's write to mapped visible
    // here; a failed mapping leaves an empty address.
    if (!mapping.get()) mapped = NetAddress();
    mapping_done = true;
  }
  const bool relay_done =
      turn->getState() == TurnClient::READY || turn->getState() == TurnClient::FAILED;
  const bool mapping_waited = mapping_done || now - started_at > MAPPING_WAIT_MS;
  if (now - started_at <= GATHERING_MS && !(relay_done && mapping_waited)) return false;
  if (turn->getState() == TurnClient::FAILED) log("Network: " + turn->getError());
  return true;
}

// Lists the addresses at which the other side may try to reach this link. What is missing by now
// is left out without an error.
std::vector<RoomCandidate> RoomConnector::candidates() {
  std::vector<RoomCandidate> found;
  const auto port = static_cast<uint16_t>(link.getPort());
  for (uint32_t ip : localIpv4Addresses(MOST_LOCAL_ADDRESSES)) {
    found.push_back({RoomCandidate::LOCAL, {ip, port}});
  }
  // mapping_done is tested first, since the mapping thread may still be writing mapped.
  if (mapping_done && !mapped.isEmpty()) found.push_back({RoomCandidate::MAPPED, mapped});
  if (!turn->getReflexive().isEmpty()) {
    found.push_back({RoomCandidate::REFLEXIVE, turn->getReflexive()});
  }
  // Only the host lends a relay, and it needs both halves: the address allocated at the relay and
  // the shim's local port that leads to the link.
  if (is_host && turn->getState() == TurnClient::READY && shim->getLocalAddress().port != 0) {
    found.push_back({RoomCandidate::RELAYED, turn->getRelayed()});
  }
  std::string listed;
  for (const RoomCandidate &candidate : found) listed += " " + candidate.address.toString();
  log("Network: this side's ways in:" + listed);
  return found;
}

// Seals a message with the room's keys and posts it. An answer also repeats the host's token, by
// which the host knows it; FULL needs no addresses.
void RoomConnector::post(RoomMessage::Type type) {
  RoomMessage message_out;
  message_out.type = type;
  message_out.token = our_token;
  if (type == RoomMessage::ANSWER) message_out.peer_token = peer_token;
  if (type != RoomMessage::FULL) message_out.candidates = candidates();
  rendezvous.post(keys.seal(encodeRoomMessage(message_out)));
}

// Gives the next message that opens with the room's keys and decodes. Bad ones are logged and
// skipped within the same call, so they cannot hide a good one queued behind them; false means the
// queue is empty.
bool RoomConnector::nextMessage(RoomMessage &message_in) {
  std::vector<uint8_t> sealed;
  while (rendezvous.receive(sealed)) {
    std::vector<uint8_t> plain;
    std::string why;
    if (!keys.open(sealed.data(), sealed.size(), plain)) {
      log("Network: dropped a message in the room that is not sealed with its code");
      continue;
    }
    if (!decodeRoomMessage(plain.data(), plain.size(), message_in, why)) {
      log("Network: dropped a malformed message in the room: " + why);
      continue;
    }
    return true;
  }
  return false;
}

// Both sides come here once each holds the other's token and addresses, which the punch needs from
// the start.
void RoomConnector::startPunch(int64_t now) {
  std::vector<NetAddress> direct;
  for (const RoomCandidate &candidate : peer_candidates) {
    if (candidate.kind != RoomCandidate::RELAYED) direct.push_back(candidate.address);
  }
  punch = std::make_unique<HolePunch>(keys.proofKey(), is_host, our_token, peer_token,
                                      link.datagramSender());
  punch->start(direct, now);
  // The filter is built on *punch, so punch must not be replaced or destroyed while the filter is
  // on the link.
  punch_filter = std::make_unique<HolePunchFilter>(*punch, clock);
  link.addDatagramFilter(punch_filter.get());
  stage = PUNCHING;
  stage_started_at = now;
}

// Settles the attempt as successful. The punch filter goes and the topic is closed, but the shim
// stays on the link, since a relayed game still runs through it.
void RoomConnector::connected(bool through_relay) {
  relayed = through_relay;
  stage = DONE;
  result = CONNECTED;
  connected_at = clock.nowMs();
  link.removeDatagramFilter(punch_filter.get());
  rendezvous.close();
  // A relay that carries nothing is given back; one that carries the game stays.
  if (is_host && !relayed) turn->release(clock.nowMs());
  log(std::string("Network: connected ") +
      (relayed ? "through the relay" : "directly to " + link.getPeerAddress().toString()));
}

// Only records the failure; it does not leave the caller, so each caller has to return after it.
void RoomConnector::fail(const std::string &why) {
  stage = DONE;
  result = FAILED;
  message = why;
  log("Network: " + why);
}

// Has an effect only while the attempt is under way: after a connection or a failure the result
// stands. A host also closes its room.
void RoomConnector::quit() {
  if (result != WORKING) return;
  log("Network: quit before the game started");
  stage = DONE;
  result = QUIT;
  if (is_host) rendezvous.closeRoom();
}

void RoomConnector::setNotice(Notice new_notice) { notice = std::move(new_notice); }

void RoomConnector::setRoomOpened(RoomOpened opened) { room_opened = std::move(opened); }

void RoomConnector::setLinger(int64_t ms) { linger_ms = ms; }

bool RoomConnector::frameInput(int /*frame*/, InputFrame &input) {
  if (input.asksToQuit()) {
    quit();
  } else {
    poll();
  }
  // The input served only to spot the wish to quit; it is cleared so that no key acts on the frame
  // being played.
  input = InputFrame();
  // Keeps the success notice up for a while: with linger_ms 2000 and a connection at 5000, the
  // loop runs on until the clock reads 7000. With 0 it ends in the frame that connects. poll runs
  // first, so connected_at is set by then.
  const bool lingering = result == CONNECTED && clock.nowMs() - connected_at < linger_ms;
  // What arrives meanwhile waits in the link for the handshake.
  if (lingering) link.service(0);
  GameManager::getInstance().setGameOver(result != WORKING && !lingering);
  return true;
}

void RoomConnector::frameDone(int /*frame*/) {
  if (!notice) return;
  // After a failure or a quit nothing more is shown; the reason for a failure is in getMessage.
  if (result == CONNECTED || result == WORKING) notice(noticeLines());
}

RoomConnector::Result RoomConnector::getResult() const { return result; }

const std::string &RoomConnector::getMessage() const { return message; }

const RoomCode &RoomConnector::getCode() const { return code; }

bool RoomConnector::isRelayed() const { return relayed; }

// The 33 bytes a proof is made over: a role letter, then the host's 16-byte token, then the
// joiner's. The fixed order lets both sides build the same bytes, and the letter keeps one side's
// proof from passing as the other's.
std::vector<uint8_t> RoomConnector::proofBytes(bool of_host) const {
  const std::array<uint8_t, 16> &host_token = is_host ? our_token : peer_token;
  const std::array<uint8_t, 16> &join_token = is_host ? peer_token : our_token;
  std::vector<uint8_t> bytes = {static_cast<uint8_t>(of_host ? 'H' : 'J')};
  bytes.insert(bytes.end(), host_token.begin(), host_token.end());
  bytes.insert(bytes.end(), join_token.begin(), join_token.end());
  return bytes;
}

NetHandshake::Proof RoomConnector::ourProof() const {
  const std::vector<uint8_t> bytes = proofBytes(is_host);
  return keys.prove(bytes.data(), bytes.size());
}

bool RoomConnector::checkProof(const NetHandshake::Proof &theirs) const {
  // The other side proves itself in its own role, so the role is the opposite of the one ourProof
  // uses.
  const std::vector<uint8_t> bytes = proofBytes(!is_host);
  return keys.verify(bytes.data(), bytes.size(), theirs);
}

// Until start has made the relay client there is nothing to count, hence 0.
uint64_t RoomConnector::getBytesRelayed() const { return turn ? turn->getBytesRelayed() : 0; }

// The text follows the stage while working. DONE without a connection gives no lines.
std::vector<std::string> RoomConnector::noticeLines() const {
  if (result == CONNECTED) {
    return {relayed ? "connected through the relay" : "connected directly",
            "round trip " + std::to_string(link.roundTrip()) + " ms"};
  }
  switch (stage) {
    case MEETING:
    case WAITING_FOR_ROOM:
      return {is_host ? "opening a room on " + server.name
                      : "looking for the room " + code.toString() + " on " + server.name};
    case WAITING_FOR_PEER:
      return {"room code: " + code.toString(), "give it to the other pirate",
              "waiting for them to join"};
    case PUNCHING:
      return {"finding a way to the other pirate"};
    case CONNECTING:
      return {relayed ? "connecting through the relay" : "connecting"};
    case DONE:
      break;
  }
  return {};
}

std::string RoomConnector::serverName(int port) const {
  return server.name + ":" + std::to_string(port);
}

}  // namespace bw
