#include "NatPmpPortMapping.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "SteadyTimeSource.h"

// The library declares its error words only when asked to.
#define ENABLE_STRNATPMPERR
#include <natpmp.h>

namespace bw {

namespace {

using Answer = PortMappingBackend::Answer;

/// Drops a datagram waiting on the socket that is too short for the answer it claims to be,
/// before the library reads it: the library would take the missing bytes from whatever its
/// buffer held. Whether one was dropped.
bool droppedShortAnswer(int socket_fd) {
  uint8_t head[16];
  const ssize_t size = recv(socket_fd, head, sizeof head, MSG_PEEK | MSG_DONTWAIT);
  if (size < 0) return false;
  // An answer about the external address is 12 bytes; one about a mapping 16.
  const ssize_t needed = size >= 2 && head[1] == 128 ? 12 : 16;
  if (size >= needed) return false;
  recv(socket_fd, head, sizeof head, MSG_DONTWAIT);
  return true;
}

/// The library's socket to one router, closed when done.
class Session {
 public:
  Session() : natpmp{}, open(false) {}
  ~Session() {
    if (open) closenatpmp(&natpmp);
  }
  Session(const Session &) = delete;
  Session &operator=(const Session &) = delete;

  /// Opens the socket to the router (the default gateway when it is 0); the library's result.
  int start(uint32_t gateway) {
    const int result = initnatpmp(&natpmp, gateway != 0 ? 1 : 0, htonl(gateway));
    open = result >= 0;
    return result;
  }

  /// Sends the request `ask` makes and waits, until the deadline, for the router's answer of
  /// the type: what the library read of it, or NO_ANSWER.
  NatPmpPortMapping::Reply exchange(const std::function<int(natpmp_t &)> &ask, uint16_t type,
                                    int64_t deadline) {
    NatPmpPortMapping::Reply reply;
    const int sent = ask(natpmp);
    if (sent < 0) {
      reply.result = sent;
      return reply;
    }
    for (int64_t now = clock.nowMs(); now < deadline; now = clock.nowMs()) {
      timeval retry{};
      int64_t wait_ms = deadline - now;
      if (getnatpmprequesttimeout(&natpmp, &retry) == 0) {
        wait_ms = std::min<int64_t>(wait_ms, retry.tv_sec * 1000 + retry.tv_usec / 1000);
      }
      pollfd waiting{natpmp.s, POLLIN, 0};
      if (poll(&waiting, 1, static_cast<int>(std::max<int64_t>(wait_ms, 1))) > 0 &&
          droppedShortAnswer(natpmp.s)) {
        continue;
      }
      natpmpresp_t response{};
      const int result = readnatpmpresponseorretry(&natpmp, &response);
      // Nothing yet (the library resends when it is time), or a datagram from elsewhere.
      if (result == NATPMP_TRYAGAIN || result == NATPMP_ERR_WRONGPACKETSOURCE) continue;
      if (result == 0 && response.type != type) {
        // A late answer to an earlier request: this one is asked again.
        const int again = ask(natpmp);
        if (again < 0) {
          reply.result = again;
          return reply;
        }
        continue;
      }
      reply.result = result;
      reply.type = response.type;
      if (result == 0 && type == NATPMP_RESPTYPE_PUBLICADDRESS) {
        reply.public_ip = ntohl(response.pnu.publicaddress.addr.s_addr);
      } else if (result == 0) {
        reply.private_port = response.pnu.newportmapping.privateport;
        reply.mapped_port = response.pnu.newportmapping.mappedpublicport;
        reply.lifetime = response.pnu.newportmapping.lifetime;
      }
      return reply;
    }
    return reply;
  }

 private:
  natpmp_t natpmp;
  bool open;
  SteadyTimeSource clock;
};

}  // namespace

NatPmpPortMapping::NatPmpPortMapping(uint32_t new_gateway) : gateway(new_gateway), mapped_port(0) {}

const char *NatPmpPortMapping::getName() const { return "NAT-PMP"; }

PortMappingBackend::Answer NatPmpPortMapping::requestMapping(uint16_t internal_port) {
  Answer answer;
  Session session;
  const int started = session.start(gateway);
  if (started < 0) {
    answer.reason = describeError(started);
    return answer;
  }
  const int64_t deadline = SteadyTimeSource().nowMs() + WAIT_MS;
  const Reply address =
      session.exchange([](natpmp_t &natpmp) { return sendpublicaddressrequest(&natpmp); },
                       NATPMP_RESPTYPE_PUBLICADDRESS, deadline);
  uint32_t ip = 0;
  if (!readPublicAddress(address, ip, answer)) return answer;
  const Reply mapping = session.exchange(
      [internal_port](natpmp_t &natpmp) {
        return sendnewportmappingrequest(&natpmp, NATPMP_PROTOCOL_UDP, internal_port, internal_port,
                                         LEASE_S);
      },
      NATPMP_RESPTYPE_UDPPORTMAPPING, deadline);
  answer = readMapping(mapping, ip, internal_port);
  if (answer.kind == Answer::GRANTED) mapped_port = internal_port;
  return answer;
}

int NatPmpPortMapping::releaseMapping(std::string &reason) {
  if (mapped_port == 0) return 0;
  const uint16_t internal_port = mapped_port;
  mapped_port = 0;
  Session session;
  const int started = session.start(gateway);
  if (started < 0) {
    reason = describeError(started);
    return -1;
  }
  // A lease of 0 (and no external port) withdraws the mapping.
  const Reply reply = session.exchange(
      [internal_port](natpmp_t &natpmp) {
        return sendnewportmappingrequest(&natpmp, NATPMP_PROTOCOL_UDP, internal_port, 0, 0);
      },
      NATPMP_RESPTYPE_UDPPORTMAPPING, SteadyTimeSource().nowMs() + WAIT_MS);
  if (reply.result != 0) {
    reason = describeError(reply.result);
    return -1;
  }
  return 0;
}

bool NatPmpPortMapping::readPublicAddress(const Reply &reply, uint32_t &ip, Answer &answer) {
  answer = Answer{};
  if (reply.result == NO_ANSWER || reply.result == NATPMP_ERR_NOGATEWAYSUPPORT) return false;
  if (reply.result != 0) {
    answer =
        Answer::refused("it did not tell its external address: " + describeError(reply.result));
    return false;
  }
  if (reply.type != NATPMP_RESPTYPE_PUBLICADDRESS) {
    answer = Answer::refused("it answered another request");
    return false;
  }
  ip = reply.public_ip;
  return true;
}

PortMappingBackend::Answer NatPmpPortMapping::readMapping(const Reply &reply, uint32_t ip,
                                                          uint16_t internal_port) {
  if (reply.result != 0) return Answer::refused(describeError(reply.result));
  if (reply.type != NATPMP_RESPTYPE_UDPPORTMAPPING)
    return Answer::refused("it answered another request");
  if (reply.private_port != internal_port) {
    return Answer::refused("it mapped another port, " + std::to_string(reply.private_port));
  }
  if (reply.lifetime == 0) return Answer::refused("it gave the mapping no time");
  Answer answer;
  answer.kind = Answer::GRANTED;
  answer.external = NetAddress{ip, reply.mapped_port};
  return answer;
}

std::string NatPmpPortMapping::describeError(int result) {
  if (result == NO_ANSWER) return "no answer in time";
  const char *words = strnatpmperr(result);
  return std::to_string(result) + " " + (words != nullptr ? words : "an unknown error");
}

}  // namespace bw
