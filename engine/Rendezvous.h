#ifndef BW_RENDEZVOUS_H
#define BW_RENDEZVOUS_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "DropCounter.h"

struct mosquitto;

namespace bw {

/// A room's meeting point on an MQTT broker: the host leaves its offer there, retained, for a
/// joiner to find whenever it comes; the joiner's answer goes back the same way. Runs in the
/// caller's thread: nothing happens but in poll, which never waits longer than it is asked.
/// What arrives is hostile: only the other side's topic is read, and messages are bounded in
/// size and number; what they say is for the caller to open and check.
class Rendezvous {
 public:
  /// Which side of the room this is.
  enum Role {
    HOST,    ///< posts the retained offer, reads answers
    JOINER,  ///< reads the offer, posts answers
  };
  /// Where the meeting point is.
  enum State {
    CONNECTING,  ///< opened, not yet connected and subscribed
    READY,       ///< connected and subscribed: posts go out, messages come in
    FAILED,      ///< not open, closed or failed; getError says why
  };

  /// Messages waiting to be received at most; more are dropped.
  static constexpr size_t MAX_QUEUED = 16;
  /// Bytes in a message at most; larger ones are dropped, and not posted.
  static constexpr size_t MAX_MESSAGE_SIZE = 2048;
  /// Seconds the broker keeps the host's offer: a room nobody joins vanishes by itself.
  static constexpr int OFFER_EXPIRY_S = 600;
  /// Seconds of silence after which the broker and this side check on each other.
  static constexpr int KEEPALIVE_S = 10;

  /// Not open: FAILED.
  Rendezvous();
  /// Closes, as close does.
  ~Rendezvous();
  Rendezvous(const Rendezvous &) = delete;
  Rendezvous &operator=(const Rendezvous &) = delete;

  /// Starts connecting to the broker (a name or an address) at port, for the room's topic in
  /// the role; closes what was open first. Connecting goes on in poll, so that a broker that
  /// does not answer holds nothing up. -1, FAILED, with the reason in getError, for what fails
  /// at once (a bad port or topic, a name that does not resolve, a refused connection).
  int open(const std::string &broker, int port, const std::string &topic, Role role);
  /// Waits up to timeout_ms for the broker and handles what it said: connected and subscribed
  /// makes READY, a lost connection FAILED. Returns at once when not open.
  void poll(int timeout_ms);
  /// Gives up waiting for the broker after the caller's own wait of waited_s seconds: FAILED,
  /// saying it did not answer within that time. Nothing unless CONNECTING.
  void giveUp(int waited_s);

  /// Posts the bytes for the other side, TOPIC being the topic given to open: the host's
  /// retained on TOPIC/offer (each post replaces the last) and kept OFFER_EXPIRY_S seconds, the
  /// joiner's on TOPIC/answer, not retained. Posts made while CONNECTING go out once READY.
  /// Dropped, and logged, when FAILED, empty or larger than MAX_MESSAGE_SIZE.
  void post(const std::vector<uint8_t> &bytes);
  /// The next message the other side posted (the host reads TOPIC/answer, the joiner
  /// TOPIC/offer) into bytes; false when none is waiting. An empty message, an offer being
  /// removed, is not handed on.
  bool receive(std::vector<uint8_t> &bytes);
  /// Messages dropped since open: too large, or arriving with MAX_QUEUED already waiting.
  int getDroppedCount() const;

  /// The host's offer removed from the broker, so that no later joiner finds the room; posts
  /// still waiting are dropped. Nothing for a joiner.
  void closeRoom();
  /// Disconnects cleanly: FAILED, saying the meeting point is closed (unless it had failed).
  void close();

  /// Where the meeting point is.
  State getState() const;
  /// Why it failed, in words for a player ("cannot reach the meeting server at HOST:PORT:
  /// connection refused"); "" unless FAILED.
  const std::string &getError() const;

 private:
  /// The library's callbacks, which reach into this class.
  class Events;
  /// Frees a library client.
  struct ClientDeleter {
    void operator()(mosquitto *handle) const;
  };

  /// FAILED for the reason, logged; the client is freed after the library's loop returns.
  void fail(const std::string &reason);
  /// FAILED for the connection lost with the library's code rc and errno as it left it.
  void lost(int rc, int saved_errno);
  /// Sends a post to the broker.
  void publish(const std::vector<uint8_t> &bytes);
  /// Counts and logs (the first few) a dropped message.
  void drop(const char *why, size_t size);
  /// Disconnects and frees the client.
  void release();

  std::unique_ptr<mosquitto, ClientDeleter> client;
  /// "HOST:PORT", for the messages.
  std::string broker_text;
  std::string read_topic;
  std::string post_topic;
  Role role;
  State state;
  /// Whether the broker has accepted the connection.
  bool connected;
  /// Whether this side is disconnecting, so that the disconnection is no failure.
  bool closing;
  /// The message id of the subscription, to know its acknowledgement.
  int subscription;
  std::string error;
  std::deque<std::vector<uint8_t>> received;
  std::vector<std::vector<uint8_t>> pending;
  DropCounter dropped;
};

}  // namespace bw

#endif
