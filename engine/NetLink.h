#ifndef BW_NET_LINK_H
#define BW_NET_LINK_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "DropCounter.h"
#include "NetMessage.h"

namespace bw {

/// One link to the other machine of a two-player game: the sessions speak through it, over
/// real sockets in play and over a simulated network in tests. Messages arrive decoded;
/// anything malformed, or from a stranger, is dropped and counted.
class NetLink {
 public:
  NetLink() = default;
  virtual ~NetLink() = default;
  NetLink(const NetLink &) = delete;
  NetLink &operator=(const NetLink &) = delete;

  /// Takes in what has arrived, waiting up to timeout_ms for it where the link can wait.
  virtual void service(int timeout_ms) = 0;
  /// Whether a peer is connected now.
  virtual bool isConnected() const = 0;
  /// The peer connected and then went away.
  virtual bool wasDisconnected() const = 0;
  /// The next message from the peer, if any, into message.
  virtual bool receive(NetMessage &message);
  /// Sends a message: reliable ones arrive once, in order; the others may be lost.
  virtual void send(const NetMessage &message, bool reliable) = 0;
  /// Sends what is queued now rather than at the next service.
  virtual void flush() = 0;
  /// Says LEAVE, then disconnects once that is sent (or after a short wait).
  virtual void leave() = 0;
  /// The round trip to the peer in milliseconds, as the link measures it.
  virtual uint32_t roundTrip() const = 0;

  /// Counts a message dropped, logging the reason of the first few, so that a flood of them
  /// cannot fill the log. The session drops those that come at the wrong time through here too.
  void drop(const std::string &reason);
  /// Messages dropped: malformed, from a stranger, or at the wrong time.
  int64_t getDropped() const;

 protected:
  /// The message's bytes to send; empty, and logged, for one that cannot be encoded.
  static std::vector<uint8_t> encodeToSend(const NetMessage &message);
  /// Decodes a datagram from the peer into the messages waiting to be read, or drops it.
  void take(const uint8_t *data, size_t size);
  /// Forgets the messages waiting to be read (a new peer takes the seat).
  void clearInbox();

 private:
  std::deque<NetMessage> inbox;
  DropCounter dropped;
};

}  // namespace bw

#endif
