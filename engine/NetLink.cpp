/*
 * Keeps a first-in, first-out queue between the network and the session: take decodes arriving
 * bytes and appends the result, receive hands out the oldest entry, and whatever cannot be decoded
 * or finds the queue full goes to the drop counter.
 */
#include "NetLink.h"

#include "LogManager.h"

namespace bw {

namespace {

/// Messages waiting to be read at most; more are dropped, so a flood cannot grow memory.
const size_t MAX_INBOX = 512;

}  // namespace

bool NetLink::receive(NetMessage &message) {
  if (inbox.empty()) return false;
  message = std::move(inbox.front());
  inbox.pop_front();
  return true;
}

void NetLink::drop(const std::string &reason) {
  dropped.drop("Network: dropped a message: " + reason);
}

int64_t NetLink::getDropped() const { return dropped.getCount(); }

std::vector<uint8_t> NetLink::encodeToSend(const NetMessage &message) {
  std::vector<uint8_t> bytes = encodeMessage(message);
  // An encoded message holds at least its type byte, so empty bytes can only mean that encoding
  // was refused.
  if (bytes.empty()) LogManager::getInstance().writeLog("Network: a message could not be encoded");
  return bytes;
}

void NetLink::take(const uint8_t *data, size_t size) {
  NetMessage message;
  std::string reason;
  if (!decodeMessage(data, size, message, reason)) {
    drop(reason);
    return;
  }
  if (inbox.size() >= MAX_INBOX) {
    drop("too many waiting");
    return;
  }
  inbox.push_back(std::move(message));
}

void NetLink::clearInbox() { inbox.clear(); }

}  // namespace bw
