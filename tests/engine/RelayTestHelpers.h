#ifndef BW_RELAY_TEST_HELPERS_H
#define BW_RELAY_TEST_HELPERS_H

// What the relay tests share: a plain loopback socket, and a real relay server (the Debian
// package coturn's turnserver) started on loopback in a scratch folder and stopped after.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "NetAddress.h"
#include "ScratchFolder.h"
#include "StunMessage.h"
#include "TurnClient.h"

extern char **environ;

namespace bwtest {

const uint32_t LOOPBACK = 0x7F000001;
/// The relay's one account, on a scripted relay as on a real one.
const std::string USER = "brimwick";
const std::string PASSWORD = "a relay password";
const std::string REALM = "brimwick.test";

/// A UDP socket on 127.0.0.1 at a free port, sending and receiving raw datagrams.
class UdpSocket {
 public:
  UdpSocket() : fd(socket(AF_INET, SOCK_DGRAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
      std::abort();
    }
    port = ntohs(address.sin_port);
  }
  ~UdpSocket() { close(fd); }
  UdpSocket(const UdpSocket &) = delete;
  UdpSocket &operator=(const UdpSocket &) = delete;

  bw::NetAddress address() const { return bw::NetAddress{LOOPBACK, port}; }

  void send(const bw::NetAddress &to, const uint8_t *data, size_t size) const {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(to.ip);
    address.sin_port = htons(to.port);
    sendto(fd, data, size, 0, reinterpret_cast<sockaddr *>(&address), sizeof address);
  }
  void send(const bw::NetAddress &to, const std::string &text) const {
    send(to, reinterpret_cast<const uint8_t *>(text.data()), text.size());
  }
  /// Sends through this socket, for what only sends.
  bw::DatagramSender sender() const {
    return [this](const bw::NetAddress &to, const uint8_t *data, size_t size) {
      send(to, data, size);
    };
  }

  /// Waits up to timeout_ms for one datagram; false when none came.
  bool receive(int timeout_ms, bw::NetAddress &from, std::vector<uint8_t> &bytes) const {
    pollfd waiting{fd, POLLIN, 0};
    if (poll(&waiting, 1, timeout_ms) <= 0) return false;
    bytes.resize(bw::stun::MAX_DATAGRAM_SIZE);
    sockaddr_in address{};
    socklen_t length = sizeof address;
    const ssize_t got = recvfrom(fd, bytes.data(), bytes.size(), 0,
                                 reinterpret_cast<sockaddr *>(&address), &length);
    if (got < 0) return false;
    bytes.resize(static_cast<size_t>(got));
    from = bw::NetAddress{ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
    return true;
  }

 private:
  int fd;
  uint16_t port;
};

/// A port on 127.0.0.1 that nothing uses for UDP at the moment of asking.
inline uint16_t freeUdpPort() {
  UdpSocket probe;
  return probe.address().port;
}

/// Where turnserver is installed; empty when it is not.
inline std::string findTurnserver() {
  const char *path = std::getenv("PATH");
  std::string folders = std::string(path != nullptr ? path : "") + ":/usr/bin:/usr/sbin";
  size_t start = 0;
  while (start <= folders.size()) {
    const size_t end = std::min(folders.find(':', start), folders.size());
    const std::filesystem::path candidate =
        std::filesystem::path(folders.substr(start, end - start)) / "turnserver";
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return "";
}

/// A real relay server on 127.0.0.1 at a free port, with one account (USER,
/// PASSWORD) in REALM, loopback peers allowed, no TLS and no command line
/// interface; its configuration and log live in a scratch folder. Stopped when destroyed.
class TurnServerProcess {
 public:
  TurnServerProcess() = default;
  ~TurnServerProcess() { stop(); }
  TurnServerProcess(const TurnServerProcess &) = delete;
  TurnServerProcess &operator=(const TurnServerProcess &) = delete;

  /// Starts the server with these lines added to its configuration, and waits until it
  /// answers; empty, or why it cannot.
  std::string start(const std::vector<std::string> &extra = {}) {
    const std::string program = findTurnserver();
    if (program.empty()) {
      return "turnserver is not installed: the relay tests need the Debian package coturn "
             "(tools/install_deps.sh lists it)";
    }
    port = freeUdpPort();
    const std::filesystem::path dir = scratch.path();
    const std::filesystem::path config = dir / "turnserver.conf";
    std::ofstream out(config);
    out << "listening-ip=127.0.0.1\nrelay-ip=127.0.0.1\nlistening-port=" << port
        << "\nallow-loopback-peers\nlt-cred-mech\nuser=" << USER << ":" << PASSWORD
        << "\nrealm=" << REALM
        << "\nno-tls\nno-dtls\nno-tcp\nno-cli\nno-stdout-log\nsimple-log\nlog-file="
        << (dir / "turnserver.log").string() << "\npidfile=" << (dir / "turnserver.pid").string()
        << "\nuserdb=" << (dir / "turndb").string() << "\n";
    for (const std::string &line : extra) out << line << "\n";
    out.close();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string output = (dir / "output.txt").string();
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<std::string> words = {program, "-c", config.string()};
    std::vector<char *> argv;
    for (std::string &word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      pid = -1;
      return "cannot start " + program;
    }
    if (!answers())
      return "turnserver did not answer on port " + std::to_string(port) + ": " + log();
    return "";
  }

  void stop() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; i++) {
      if (waitpid(pid, nullptr, WNOHANG) == pid) {
        pid = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }

  bw::NetAddress address() const { return bw::NetAddress{LOOPBACK, port}; }
  /// What the server wrote to its log and its output, for a failure's message.
  std::string log() const {
    return readFile(scratch.path() / "turnserver.log") + readFile(scratch.path() / "output.txt");
  }

 private:
  /// Asks for a binding until the server answers, for at most five seconds.
  bool answers() const {
    UdpSocket probe;
    bw::StunMessage request;
    for (size_t i = 0; i < request.transaction.size(); i++) {
      request.transaction[i] = static_cast<uint8_t>(i + 1);
    }
    const std::vector<uint8_t> bytes = bw::encodeStun(request);
    for (int attempt = 0; attempt < 50; attempt++) {
      probe.send(address(), bytes.data(), bytes.size());
      bw::NetAddress from;
      std::vector<uint8_t> answer;
      if (probe.receive(100, from, answer) && from == address()) return true;
    }
    return false;
  }

  ScratchFolder scratch;
  pid_t pid = -1;
  uint16_t port = 0;
};

// A relay played by a test, its addresses and its account.

using Bytes = std::vector<uint8_t>;

const bw::NetAddress SERVER{0xC000020A, 3478};  // 192.0.2.10
const bw::NetAddress RELAYED{0xC000020A, 50000};
const bw::NetAddress REFLEXIVE{0xCB007109, 40000};  // 203.0.113.9
const bw::NetAddress PEER{0xC6336407, 41000};       // 198.51.100.7
const bw::NetAddress OTHER_PEER{0xC6336408, 41000};
inline Bytes textBytes(const std::string &text) { return Bytes(text.begin(), text.end()); }

/// A relay server played by the test: it keeps what the client sends, and answers as the
/// test says.
class ScriptedRelay {
 public:
  ScriptedRelay()
      : client(SERVER, USER, PASSWORD,
               [this](const bw::NetAddress &to, const uint8_t *data, size_t size) {
                 sent.push_back({to, Bytes(data, data + size), now});
               }) {}

  struct Sent {
    bw::NetAddress to;
    Bytes bytes;
    int64_t at;
  };

  /// The datagram the client sent, decoded (its DATA points into sent).
  bw::StunMessage decoded(size_t index) const {
    bw::StunMessage message;
    std::string error;
    EXPECT_TRUE(
        bw::decodeStun(sent.at(index).bytes.data(), sent.at(index).bytes.size(), message, error))
        << error;
    return message;
  }
  bw::StunMessage last() const { return decoded(sent.size() - 1); }

  /// The answer of the class to the request, filled by the test, signed with `signing` unless
  /// it is empty.
  static Bytes answerBytes(const bw::StunMessage &request, bw::StunMessage::Class answer_class,
                           const std::function<void(bw::StunMessage &)> &fill = {},
                           const Bytes &signing = {}) {
    bw::StunMessage message;
    message.method = request.method;
    message.message_class = answer_class;
    message.transaction = request.transaction;
    if (fill) fill(message);
    return bw::encodeStun(message, signing);
  }
  /// That answer handed to the client; what take said.
  bool answer(const bw::StunMessage &request, bw::StunMessage::Class answer_class,
              const std::function<void(bw::StunMessage &)> &fill = {}, const Bytes &signing = {}) {
    return give(answerBytes(request, answer_class, fill, signing));
  }
  bool give(const Bytes &bytes, const bw::NetAddress &from = SERVER) {
    return client.take(from, bytes.data(), bytes.size(), now, relayed);
  }

  /// Answers an allocation's challenge, then its signed request: the client holds RELAYED.
  void allocate(uint32_t lifetime = 600) {
    client.requestAllocation(now);
    ASSERT_TRUE(answer(last(), bw::StunMessage::ERROR, [](bw::StunMessage &m) {
      m.error_code = 401;
      m.error_reason = "Unauthorized";
      m.realm = REALM;
      m.nonce = "first nonce";
    }));
    ASSERT_TRUE(answer(
        last(), bw::StunMessage::SUCCESS,
        [lifetime](bw::StunMessage &m) {
          m.relayed = RELAYED;
          m.mapped = REFLEXIVE;
          m.lifetime = lifetime;
        },
        key));
    ASSERT_EQ(client.getState(), bw::TurnClient::READY) << client.getError();
  }

  /// Ticks every millisecond up to `until`, handing `respond` each request sent (decoded, and
  /// its bytes).
  void runUntil(int64_t until,
                const std::function<void(const bw::StunMessage &, const Bytes &)> &respond = {}) {
    while (now < until) {
      now++;
      const size_t before = sent.size();
      client.tick(now);
      for (size_t i = before; i < sent.size() && respond; i++) {
        const Bytes bytes = sent[i].bytes;
        respond(decoded(i), bytes);
      }
    }
  }

  const Bytes key = bw::stunLongTermKey(USER, REALM, PASSWORD);
  int64_t now = 0;
  std::vector<Sent> sent;
  bw::TurnClient::Relayed relayed;
  bw::TurnClient client;
};

}  // namespace bwtest

#endif
