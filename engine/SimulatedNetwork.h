#ifndef BW_SIMULATED_NETWORK_H
#define BW_SIMULATED_NETWORK_H

#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "MemoryLink.h"
#include "TimeSource.h"

namespace bw {

/// Two machines' links over a network held in memory, for tests: each direction delays,
/// jitters, loses, duplicates and reorders datagrams as configured, drawing on a random
/// source of a given seed, so that a failing seed replays exactly. Reliable messages arrive
/// once and in order however the datagrams fare, as they do over the real library.
class SimulatedNetwork {
 public:
  /// How one direction treats what crosses it.
  struct Conditions {
    int delay_ms = 0;        ///< one-way delay
    int jitter_ms = 0;       ///< extra delay, from 0 to this, drawn for each datagram
    double loss = 0;         ///< chance that a datagram is lost (a reliable one is sent again)
    double duplication = 0;  ///< chance that a datagram arrives twice
    double reordering = 0;   ///< chance that a datagram is held back behind later ones
    /// How long the sender holds back its acknowledgements: the other side's measured round
    /// trip grows by it (a peer can make it so), while the datagrams are not slowed.
    int ack_delay_ms = 0;
  };

  /// A network on the clock; side 0 is the host, side 1 the joiner.
  SimulatedNetwork(const TimeSource &clock, uint64_t seed);
  SimulatedNetwork(const SimulatedNetwork &) = delete;
  SimulatedNetwork &operator=(const SimulatedNetwork &) = delete;

  /// The link of side 0 or 1.
  MemoryLink &link(int side);
  /// The conditions of what side sends from now on.
  void setConditions(int from_side, const Conditions &conditions);
  /// The same conditions both ways.
  void setConditions(const Conditions &conditions);

  /// The joiner (side 1) connects: the host sees it after one delay, the joiner after the
  /// round trip.
  void connect();
  /// Side closes the connection now; the other side sees it after side's reliable messages
  /// have arrived.
  void close(int side);
  /// Bytes that reach to_side at its next service, as if from its peer, unchecked: hostile
  /// input for its decoder.
  void inject(int to_side, const std::vector<uint8_t> &bytes);

  /// Sends bytes from side to the other across the network.
  void transmit(int from_side, const std::vector<uint8_t> &bytes, bool reliable);
  /// The next datagram due at to_side by now, in the order they arrive; false when none is.
  bool nextDue(int to_side, std::vector<uint8_t> &bytes);
  /// Whether side sees the connection open now.
  bool isConnected(int side) const;
  /// Whether side has seen the connection open and then close.
  bool wasDisconnected(int side) const;
  /// The round trip side measures: the two directions' delays, and how long the other side
  /// holds back its acknowledgements.
  uint32_t roundTrip(int side) const;
  /// The clock the network runs on.
  const TimeSource &getClock() const;

 private:
  /// A datagram on its way.
  struct Datagram {
    std::vector<uint8_t> bytes;
    bool reliable;
    /// Reliable ones: their place in the sender's sequence.
    uint64_t sequence;
  };
  /// What one direction carries and what its receiving end holds back.
  struct Direction {
    Conditions conditions;
    /// In flight, by arrival time then by the order they were put on the wire.
    std::multimap<int64_t, Datagram> in_flight;
    uint64_t next_sequence = 0;
    uint64_t next_expected = 0;
    /// Reliable datagrams that arrived before one earlier in the sequence.
    std::map<uint64_t, std::vector<uint8_t>> held;
    /// The last reliable datagram's arrival: a close is seen only after it.
    int64_t last_reliable_arrival = 0;
  };
  /// When a side's view of the connection changes.
  struct Timeline {
    int64_t opens_at = NEVER;
    int64_t closes_at = NEVER;
  };
  static const int64_t NEVER = INT64_MAX;

  /// The two directions' delays.
  int64_t pathRoundTrip() const;
  /// A number in [0, 1) from the random source.
  double chance();
  /// The one-way time of one datagram across the direction: delay, jitter, maybe held back.
  int64_t crossing(const Direction &direction);
  /// Puts a datagram in flight across the direction, maybe twice.
  void launch(Direction &direction, const Datagram &datagram, int64_t arrives_at);

  const TimeSource &clock;
  std::mt19937_64 random;
  /// By the sending side.
  std::array<Direction, 2> directions;
  std::array<Timeline, 2> timelines;
  /// Whether each side closed the connection itself.
  std::array<bool, 2> left = {false, false};
  std::array<MemoryLink, 2> links;
};

}  // namespace bw

#endif
