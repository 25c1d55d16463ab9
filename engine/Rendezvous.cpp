/*
 * Lets a host and a joiner swap small messages through an MQTT broker, each reading the topic the
 * other posts to. Opening only begins the connection; repeated polling then drives the library,
 * whose callbacks subscribe to the room, mark the session ready and queue what arrives. Posts made
 * before the room is entered wait and go out at the end of the poll that finds it ready. The first
 * failure fixes the state and its reason, and the client is destroyed only outside the callbacks,
 * by a poll, a close or a give-up.
 */
#include "Rendezvous.h"

#include <mosquitto.h>
#include <mqtt_protocol.h>
#include <netdb.h>
#include <sodium.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "LogManager.h"

namespace bw {

namespace {

/// Whether the library is set up: once for the process, before its first client.
bool libraryReady() {
  // A local static is initialised once, so a failed start is remembered as well and not tried
  // again.
  static const bool ready = mosquitto_lib_init() == MOSQ_ERR_SUCCESS;
  return ready;
}

/// A library's message in a player's words: its first letter in lower case.
std::string plain(const char *text) {
  std::string words = text != nullptr ? text : "an unknown error";
  // The cast matters: tolower is undefined for a negative char, which a byte above 127 may be.
  if (!words.empty())
    words[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0])));
  return words;
}

/// What failed in a library call that gave rc, with errno as the call left it (the system's
/// code, or the resolver's for a name).
std::string describe(int rc, int saved_errno) {
  if (rc == MOSQ_ERR_ERRNO) return plain(std::strerror(saved_errno));
  if (rc == MOSQ_ERR_EAI) return plain(gai_strerror(saved_errno));
  return plain(mosquitto_strerror(rc));
}

/// Random, so that two sides never take each other's place at the broker.
std::string randomClientId() {
  // 8 bytes make 16 hex digits, so hex holds 17 with the closing zero and the id is 19 characters
  // long.
  uint8_t bytes[8];
  randombytes_buf(bytes, sizeof bytes);
  char hex[2 * sizeof bytes + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return std::string("bw-") + hex;
}

}  // namespace

// The library's callbacks, which get the Rendezvous back as self, the pointer given to
// mosquitto_new. They run inside a library call on the client, so they may change the state and
// queue messages but must not destroy it; on failure they call fail() and leave the release to the
// caller outside.
class Rendezvous::Events {
 public:
  static void connected(mosquitto *handle, void *self, int rc, int /*flags*/,
                        const mosquitto_property * /*properties*/) {
    Rendezvous &rendezvous = *static_cast<Rendezvous *>(self);
    if (rendezvous.state != CONNECTING) return;
    if (rc != 0) {
      rendezvous.fail("the meeting server refused the connection: " +
                      plain(mosquitto_reason_string(rc)));
      return;
    }
    // From here on a loss counts as a closed connection rather than an unreachable server, and
    // release() says goodbye to the broker.
    rendezvous.connected = true;
    // Stores the request's message id in subscription, by which subscribed() recognises the
    // answer. The state stays CONNECTING until that answer comes.
    const int asked = mosquitto_subscribe_v5(handle, &rendezvous.subscription,
                                             rendezvous.read_topic.c_str(), 1, 0, nullptr);
    if (asked != MOSQ_ERR_SUCCESS) {
      rendezvous.fail("cannot enter the room at the meeting server: " + describe(asked, errno));
    }
  }

  static void subscribed(mosquitto * /*handle*/, void *self, int mid, int count, const int *granted,
                         const mosquitto_property * /*properties*/) {
    Rendezvous &rendezvous = *static_cast<Rendezvous *>(self);
    if (rendezvous.state != CONNECTING || mid != rendezvous.subscription) return;
    // An answer without any result counts as a refusal. In MQTT 5 the codes 0 to 2 are the granted
    // quality of service and those from 0x80 up are errors.
    const int result = count >= 1 && granted != nullptr ? granted[0] : MQTT_RC_UNSPECIFIED;
    if (result >= 0x80) {
      rendezvous.fail("the meeting server refused the room: " +
                      plain(mosquitto_reason_string(result)));
      return;
    }
    rendezvous.state = READY;
    LogManager::getInstance().writeLog("Rendezvous: in the room at the meeting server at %s",
                                       rendezvous.broker_text.c_str());
  }

  static void arrived(mosquitto * /*handle*/, void *self, const mosquitto_message *message,
                      const mosquitto_property * /*properties*/) {
    Rendezvous &rendezvous = *static_cast<Rendezvous *>(self);
    const size_t size = message->payloadlen > 0 ? static_cast<size_t>(message->payloadlen) : 0;
    if (message->topic == nullptr || rendezvous.read_topic != message->topic) {
      rendezvous.drop("on another topic", size);
      return;
    }
    // An empty message is skipped without being counted as dropped: it is what closeRoom()
    // publishes to clear the offer.
    if (size == 0 || message->payload == nullptr) return;
    if (size > MAX_MESSAGE_SIZE) {
      rendezvous.drop("too large", size);
      return;
    }
    // When the queue is full the newcomer is dropped and those already waiting keep their order.
    if (rendezvous.received.size() >= MAX_QUEUED) {
      rendezvous.drop("with too many waiting", size);
      return;
    }
    const uint8_t *bytes = static_cast<const uint8_t *>(message->payload);
    rendezvous.received.emplace_back(bytes, bytes + size);
  }

  static void disconnected(mosquitto * /*handle*/, void *self, int rc,
                           const mosquitto_property * /*properties*/) {
    // Saved first, since the calls that follow may change errno.
    const int saved_errno = errno;
    Rendezvous &rendezvous = *static_cast<Rendezvous *>(self);
    // Set by release(), so that our own goodbye is not reported as a lost connection.
    if (!rendezvous.closing) rendezvous.lost(rc, saved_errno);
  }
};

void Rendezvous::ClientDeleter::operator()(mosquitto *handle) const { mosquitto_destroy(handle); }

// Starts out as FAILED with a reason, so that getError() has something to say and post() refuses
// before the first open().
Rendezvous::Rendezvous()
    : role(HOST),
      state(FAILED),
      connected(false),
      closing(false),
      subscription(0),
      error("the meeting point is not open"),
      dropped() {}

Rendezvous::~Rendezvous() { close(); }

// Returns 0 once the connection is under way, not when the room is entered: the caller must go on
// calling poll() until getState() is READY or FAILED. Every -1 comes with a reason set through
// fail().
int Rendezvous::open(const std::string &broker, int port, const std::string &topic, Role new_role) {
  // Drops any earlier client and queues, so one object can be opened again; the fields below then
  // start fresh.
  close();
  state = CONNECTING;
  role = new_role;
  connected = false;
  closing = false;
  subscription = 0;
  error.clear();
  received.clear();
  pending.clear();
  dropped.reset();
  broker_text = broker + ":" + std::to_string(port);
  // The two sides cross over: for topic "t" the host reads "t/answer" and posts to "t/offer", and
  // the joiner does the reverse.
  read_topic = topic + (role == HOST ? "/answer" : "/offer");
  post_topic = topic + (role == HOST ? "/offer" : "/answer");
  if (broker.empty()) {
    fail("no meeting server given");
    return -1;
  }
  if (port < 1 || port > 65535) {
    fail("the meeting server's port " + std::to_string(port) + " is out of range");
    return -1;
  }
  // Both checks are needed: "a/+" passes as a subscription, where + is a wildcard, but is refused
  // for publishing.
  if (topic.empty() || mosquitto_sub_topic_check(read_topic.c_str()) != MOSQ_ERR_SUCCESS ||
      mosquitto_pub_topic_check(post_topic.c_str()) != MOSQ_ERR_SUCCESS) {
    fail("the room's topic is not valid");
    return -1;
  }
  if (!libraryReady() || sodium_init() < 0) {
    fail("the network library cannot be started");
    return -1;
  }
  // True asks for a clean session, and this is what the callbacks receive as self.
  client.reset(mosquitto_new(randomClientId().c_str(), true, this));
  if (!client) {
    fail("the network library cannot make a client: " + plain(std::strerror(errno)));
    return -1;
  }
  mosquitto *handle = client.get();
  // Must be set before connecting; the message expiry that publish() adds exists only in MQTT 5.
  mosquitto_int_option(handle, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
  mosquitto_connect_v5_callback_set(handle, Events::connected);
  mosquitto_subscribe_v5_callback_set(handle, Events::subscribed);
  mosquitto_message_v5_callback_set(handle, Events::arrived);
  mosquitto_disconnect_v5_callback_set(handle, Events::disconnected);
  LogManager::getInstance().writeLog("Rendezvous: connecting to the meeting server at %s as the %s",
                                     broker_text.c_str(), role == HOST ? "host" : "joiner");
  // Does not wait for the broker's answer, which reaches connected() during a later poll().
  const int rc = mosquitto_connect_async(handle, broker.c_str(), port, KEEPALIVE_S);
  const int saved_errno = errno;
  if (rc != MOSQ_ERR_SUCCESS) {
    fail("cannot reach the meeting server at " + broker_text + ": " + describe(rc, saved_errno));
    release();
    return -1;
  }
  return 0;
}

// Runs the library for one step, waiting up to timeout_ms for traffic, then acts on the state the
// callbacks left. Does nothing without a client, so it may be called after a failure.
void Rendezvous::poll(int timeout_ms) {
  if (!client) return;
  // A negative timeout would make the library wait its default of one second, so it is raised to
  // 0.
  const int rc = mosquitto_loop(client.get(), timeout_ms > 0 ? timeout_ms : 0, 1);
  const int saved_errno = errno;
  // The disconnect callback may already have reported this loss; lost() then returns at once and
  // the first reason stands.
  if (rc != MOSQ_ERR_SUCCESS) lost(rc, saved_errno);
  // A callback may have failed during the loop call. Only now, with the library's own code off the
  // stack, can the client be destroyed.
  if (state == FAILED) {
    release();
    return;
  }
  // Outside the library's callbacks, where a publish is written at once, not at the next poll.
  if (state == READY) {
    for (const std::vector<uint8_t> &bytes : pending) publish(bytes);
    // Emptied whatever became of each post: one that publish() could not send is logged there and
    // not tried again.
    pending.clear();
  }
}

// The caller keeps the time; waited_s serves only for the message. Has no effect once the room is
// entered or the attempt has failed.
void Rendezvous::giveUp(int waited_s) {
  if (state != CONNECTING) return;
  fail("cannot reach the meeting server at " + broker_text + ": it did not answer within " +
       std::to_string(waited_s) + " s");
  release();
}

// Sends at once when READY, queues while CONNECTING and refuses when FAILED. Nothing is returned,
// so a refused post shows only in the log.
void Rendezvous::post(const std::vector<uint8_t> &bytes) {
  const LogManager &log = LogManager::getInstance();
  if (bytes.empty() || bytes.size() > MAX_MESSAGE_SIZE) {
    log.writeLog("Rendezvous: a post of %zu bytes is not sent (1 to %zu bytes)", bytes.size(),
                 MAX_MESSAGE_SIZE);
    return;
  }
  if (state == FAILED) {
    log.writeLog("Rendezvous: a post is not sent: %s", error.c_str());
    return;
  }
  if (state == READY) {
    publish(bytes);
    return;
  }
  if (pending.size() >= MAX_QUEUED) {
    log.writeLog("Rendezvous: a post is not sent: %zu are waiting to be", pending.size());
    return;
  }
  pending.push_back(bytes);
}

bool Rendezvous::receive(std::vector<uint8_t> &bytes) {
  if (received.empty()) return false;
  bytes = std::move(received.front());
  received.pop_front();
  return true;
}

int Rendezvous::getDroppedCount() const { return static_cast<int>(dropped.getCount()); }

// Clears the offer by publishing an empty retained message to its topic, which in MQTT deletes the
// retained one. A joiner's answers are not retained, so it has nothing to clear. Must come before
// close(), after which the state is no longer READY.
void Rendezvous::closeRoom() {
  if (role != HOST) return;
  // Done before the state is checked, so that an offer still waiting for the connection is not
  // posted after all.
  pending.clear();
  if (state != READY) return;
  const int rc =
      mosquitto_publish_v5(client.get(), nullptr, post_topic.c_str(), 0, nullptr, 1, true, nullptr);
  const int saved_errno = errno;
  if (rc != MOSQ_ERR_SUCCESS) {
    LogManager::getInstance().writeLog("Rendezvous: the room's offer cannot be removed: %s",
                                       describe(rc, saved_errno).c_str());
    return;
  }
  LogManager::getInstance().writeLog("Rendezvous: the room's offer is removed");
}

// Messages received but not yet read are lost. An earlier failure keeps its own reason; only a
// live session gets the one set here.
void Rendezvous::close() {
  pending.clear();
  received.clear();
  if (client) {
    release();
    LogManager::getInstance().writeLog("Rendezvous: left the meeting server at %s",
                                       broker_text.c_str());
  }
  if (state != FAILED) {
    state = FAILED;
    error = "the meeting point is closed";
  }
}

Rendezvous::State Rendezvous::getState() const { return state; }

const std::string &Rendezvous::getError() const { return error; }

// Only the first reason is kept and logged, as later ones tend to follow from it. The client is
// left alone, because this may run inside one of its callbacks.
void Rendezvous::fail(const std::string &reason) {
  if (state == FAILED) return;
  state = FAILED;
  error = reason;
  pending.clear();
  LogManager::getInstance().writeLog("Rendezvous: %s", reason.c_str());
}

void Rendezvous::lost(int rc, int saved_errno) {
  if (state == FAILED) return;
  // Before the broker has accepted us a system error means it was not reached, and errno says why,
  // such as a refused connection. Other cases are told as a closed connection.
  if (!connected && rc == MOSQ_ERR_ERRNO) {
    fail("cannot reach the meeting server at " + broker_text + ": " + describe(rc, saved_errno));
    return;
  }
  std::string reason = "the meeting server closed the connection";
  // The broker's own reason, when it gave one in its goodbye.
  if (rc >= 0x80) reason += ": " + plain(mosquitto_reason_string(rc));
  fail(reason);
}

// A host's offer is retained, so a joiner who subscribes later still gets it, and it expires after
// OFFER_EXPIRY_S seconds if nobody removes it. A joiner's answer has neither. Both go out with
// quality of service 1, delivered at least once.
void Rendezvous::publish(const std::vector<uint8_t> &bytes) {
  mosquitto_property *properties = nullptr;
  int rc = MOSQ_ERR_SUCCESS;
  if (role == HOST) {
    rc = mosquitto_property_add_int32(&properties, MQTT_PROP_MESSAGE_EXPIRY_INTERVAL,
                                      OFFER_EXPIRY_S);
  }
  if (rc == MOSQ_ERR_SUCCESS) {
    rc = mosquitto_publish_v5(client.get(), nullptr, post_topic.c_str(),
                              static_cast<int>(bytes.size()), bytes.data(), 1, role == HOST,
                              properties);
  }
  // Taken before the properties are freed, which may change errno.
  const int saved_errno = errno;
  mosquitto_property_free_all(&properties);
  if (rc != MOSQ_ERR_SUCCESS) {
    LogManager::getInstance().writeLog("Rendezvous: a post cannot be sent: %s",
                                       describe(rc, saved_errno).c_str());
  }
}

void Rendezvous::drop(const char *why, size_t size) {
  dropped.drop("Rendezvous: dropped a message of " + std::to_string(size) + " bytes " + why);
}

// The order matters: closing is set first so that a disconnect callback set off by the goodbye is
// ignored, and the goodbye needs the client still alive. Leaves state and error to the caller.
void Rendezvous::release() {
  if (!client) return;
  closing = true;
  if (connected) mosquitto_disconnect_v5(client.get(), MQTT_RC_NORMAL_DISCONNECTION, nullptr);
  client.reset();
  connected = false;
}

}  // namespace bw
