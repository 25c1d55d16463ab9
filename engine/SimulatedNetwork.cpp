/*
 * Schedules datagrams by arrival time and hands them over when a receiver asks; nothing moves by
 * itself. transmit draws losses and a crossing time, then launch puts the datagram in the
 * in_flight map of the sender's direction. nextDue reads the other side's direction, passing
 * unreliable datagrams straight on and holding reliable ones until their sequence number comes up.
 * Opening and closing are also just times in timelines, compared with the clock when asked. The
 * draws share one random source, so adding or moving one changes what a seed produces from there
 * on.
 */
#include "SimulatedNetwork.h"

#include <algorithm>

namespace bw {

namespace {

/// Times a lost reliable datagram is sent again before the link counts as broken.
const int MAX_RESENDS = 30;

int other(int side) { return 1 - side; }

}  // namespace

SimulatedNetwork::SimulatedNetwork(const TimeSource &new_clock, uint64_t seed)
    : clock(new_clock), random(seed), links{{{*this, 0}, {*this, 1}}} {}

MemoryLink &SimulatedNetwork::link(int side) { return links.at(side); }

void SimulatedNetwork::setConditions(int from_side, const Conditions &conditions) {
  directions.at(from_side).conditions = conditions;
}

void SimulatedNetwork::setConditions(const Conditions &conditions) {
  setConditions(0, conditions);
  setConditions(1, conditions);
}

void SimulatedNetwork::connect() {
  const int64_t now = clock.nowMs();
  // With 30 ms from side 0 and 50 ms from side 1, the host opens at now + 50 and the joiner at now
  // + 80.
  timelines[0] = {now + directions[1].conditions.delay_ms, NEVER};
  timelines[1] = {now + pathRoundTrip(), NEVER};
  left = {false, false};
}

void SimulatedNetwork::close(int side) {
  if (!isConnected(side)) return;
  const int64_t now = clock.nowMs();
  left.at(side) = true;
  timelines.at(side).closes_at = now;
  // opens_at is in the maximum below so that the peer's close never falls before its opening. At
  // 1000, with a 50 ms delay and a last reliable arrival at 1120, the peer sees the close at 1121.
  const Direction &outgoing = directions.at(side);
  // The peer sees the close after the last of side's reliable datagrams, as the library's
  // disconnect follows what was queued before it.
  timelines.at(other(side)).closes_at =
      std::max({now + outgoing.conditions.delay_ms, outgoing.last_reliable_arrival + 1,
                timelines.at(other(side)).opens_at});
}

void SimulatedNetwork::inject(int to_side, const std::vector<uint8_t> &bytes) {
  // Enters as unreliable, so it takes no place in the reliable sequence.
  directions.at(other(to_side)).in_flight.emplace(clock.nowMs(), Datagram{bytes, false, 0});
}

void SimulatedNetwork::transmit(int from_side, const std::vector<uint8_t> &bytes, bool reliable) {
  Direction &direction = directions.at(from_side);
  const int64_t now = clock.nowMs();
  if (!reliable) {
    if (chance() < direction.conditions.loss) return;
    launch(direction, {bytes, false, 0}, now + crossing(direction));
    return;
  }
  // A lost reliable datagram is sent again a round trip later, as the library does.
  const int64_t resend_after =
      std::max<int64_t>(roundTrip(from_side) + 2 * direction.conditions.jitter_ms, 1);
  int64_t sent_at = now;
  for (int resends = 0; chance() < direction.conditions.loss; resends++) {
    // The 31st loss in a row drops the datagram before it takes a sequence number, so nextDue does
    // not wait for it. This also ends the loop when loss is 1.
    if (resends == MAX_RESENDS) return;
    sent_at += resend_after;
  }
  const int64_t arrives_at = sent_at + crossing(direction);
  direction.last_reliable_arrival = std::max(direction.last_reliable_arrival, arrives_at);
  launch(direction, {bytes, true, direction.next_sequence++}, arrives_at);
}

bool SimulatedNetwork::nextDue(int to_side, std::vector<uint8_t> &bytes) {
  Direction &direction = directions.at(other(to_side));
  const int64_t now = clock.nowMs();
  if (left.at(to_side)) return false;
  for (;;) {
    // With 3 expected, an early 4 stays in held; once 3 arrives this call returns it, and the next
    // call returns 4.
    const auto waiting = direction.held.find(direction.next_expected);
    if (waiting != direction.held.end()) {
      bytes = std::move(waiting->second);
      direction.held.erase(waiting);
      direction.next_expected++;
      return true;
    }
    if (direction.in_flight.empty() || direction.in_flight.begin()->first > now) return false;
    Datagram datagram = std::move(direction.in_flight.begin()->second);
    direction.in_flight.erase(direction.in_flight.begin());
    if (!datagram.reliable) {
      bytes = std::move(datagram.bytes);
      return true;
    }
    // A reliable datagram already taken in, or already waiting, is a copy.
    if (datagram.sequence < direction.next_expected) continue;
    direction.held.emplace(datagram.sequence, std::move(datagram.bytes));
  }
}

bool SimulatedNetwork::isConnected(int side) const {
  const int64_t now = clock.nowMs();
  const Timeline &timeline = timelines.at(side);
  return timeline.opens_at <= now && now < timeline.closes_at;
}

bool SimulatedNetwork::wasDisconnected(int side) const {
  const Timeline &timeline = timelines.at(side);
  return !left.at(side) && timeline.opens_at != NEVER && timeline.closes_at <= clock.nowMs();
}

uint32_t SimulatedNetwork::roundTrip(int side) const {
  return static_cast<uint32_t>(pathRoundTrip() +
                               directions.at(other(side)).conditions.ack_delay_ms);
}

int64_t SimulatedNetwork::pathRoundTrip() const {
  // Widened before adding, so the sum cannot overflow int.
  return int64_t{directions[0].conditions.delay_ms} + directions[1].conditions.delay_ms;
}

const TimeSource &SimulatedNetwork::getClock() const { return clock; }

double SimulatedNetwork::chance() {
  // 53 random bits: the same numbers from a seed on every standard library.
  return static_cast<double>(random() >> 11) * 0x1.0p-53;
}

int64_t SimulatedNetwork::crossing(const Direction &direction) {
  const Conditions &conditions = direction.conditions;
  int64_t time = conditions.delay_ms;
  if (conditions.jitter_ms > 0) time += static_cast<int64_t>(random() % (conditions.jitter_ms + 1));
  // Held back behind the datagrams of up to a round trip after it.
  if (chance() < conditions.reordering) {
    // With 50 ms each way and 10 ms of jitter, this adds 1 to 111 ms.
    time += 1 + static_cast<int64_t>(random() % (pathRoundTrip() + conditions.jitter_ms + 1));
  }
  return time;
}

void SimulatedNetwork::launch(Direction &direction, const Datagram &datagram, int64_t arrives_at) {
  direction.in_flight.emplace(arrives_at, datagram);
  if (chance() < direction.conditions.duplication) {
    // crossing includes the delay already in arrives_at, so it is taken off: the copy lands with
    // the original, or later by its own jitter and hold-back.
    direction.in_flight.emplace(arrives_at + crossing(direction) - direction.conditions.delay_ms,
                                datagram);
  }
}

}  // namespace bw
