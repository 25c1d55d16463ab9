#ifndef BW_BROKER_HELPERS_H
#define BW_BROKER_HELPERS_H

// A real MQTT broker (mosquitto) of the test's own on loopback, and a plain client of it that
// stands for anyone else on the broker.

#include <arpa/inet.h>
#include <fcntl.h>
#include <mosquitto.h>
#include <mqtt_protocol.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ScratchFolder.h"

namespace bwtest {

/// Where the broker's program is: on the PATH, or in the sbin folders Debian puts it in; ""
/// when it is nowhere.
inline std::string findMosquitto() {
  std::vector<std::string> folders;
  if (const char *path = std::getenv("PATH")) {
    std::stringstream list(path);
    for (std::string folder; std::getline(list, folder, ':');) folders.push_back(folder);
  }
  for (const char *folder : {"/usr/sbin", "/usr/local/sbin", "/sbin"}) folders.emplace_back(folder);
  for (const std::string &folder : folders) {
    const std::string candidate = folder + "/mosquitto";
    if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

/// A TCP port on 127.0.0.1 that is free as it is asked for; 0 if none can be had.
inline int freePort() {
  const int socket_fd = socket(AF_INET, SOCK_STREAM, 0);
  if (socket_fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (bind(socket_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
      getsockname(socket_fd, reinterpret_cast<sockaddr *>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  close(socket_fd);
  return port;
}

/// Whether something accepts TCP connections at 127.0.0.1:port.
inline bool accepts(int port) {
  const int socket_fd = socket(AF_INET, SOCK_STREAM, 0);
  if (socket_fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  const bool connected =
      connect(socket_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
  close(socket_fd);
  return connected;
}

/// A mosquitto broker on 127.0.0.1 at a free port, anonymous and without persistence, its
/// configuration and log in a folder of the test's; stopped when the value goes, or with the
/// test's process if that dies first.
class MosquittoBroker {
 public:
  explicit MosquittoBroker(std::filesystem::path new_folder) : folder(std::move(new_folder)) {}
  ~MosquittoBroker() { stop(); }
  MosquittoBroker(const MosquittoBroker &) = delete;
  MosquittoBroker &operator=(const MosquittoBroker &) = delete;

  /// Starts the broker and waits until it takes connections; false, with the reason, if it
  /// cannot. A port another program takes in between is tried again with another.
  bool start(std::string &error) {
    const std::string program = findMosquitto();
    if (program.empty()) {
      error =
          "mosquitto is not installed; the meeting point tests need the broker "
          "(tools/install_deps.sh installs it)";
      return false;
    }
    for (int attempt = 0; attempt < 3; attempt++) {
      port = freePort();
      if (port == 0) continue;
      const std::filesystem::path config = folder / "mosquitto.conf";
      std::ofstream(config) << "listener " << port << " 127.0.0.1\n"
                            << "allow_anonymous true\n"
                            << "persistence false\n"
                            // Run as whoever runs the test, never as a user that cannot
                            // write the test's folder.
                            << "user " << userName() << "\n"
                            << "log_dest file " << (folder / "mosquitto.log").string() << "\n";
      if (launch(program, config, folder / "mosquitto.out") && waitUntilAccepting()) return true;
      stop();
    }
    error = "mosquitto did not start; it said: " + readFile(folder / "mosquitto.out") +
            readFile(folder / "mosquitto.log");
    return false;
  }

  /// Stops the broker and waits for it to end.
  void stop() {
    if (child <= 0) return;
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    child = -1;
  }

  /// The port the broker listens on.
  int getPort() const { return port; }

 private:
  static std::string userName() {
    const passwd *entry = getpwuid(geteuid());
    return entry != nullptr ? entry->pw_name : "root";
  }

  /// Starts the broker, what it says before its log is open going to the output file.
  bool launch(const std::string &program, const std::filesystem::path &config,
              const std::filesystem::path &output) {
    const pid_t parent = getpid();
    child = fork();
    if (child == 0) {
      // A test that crashes takes its broker with it.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(127);
      const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(127);
      execl(program.c_str(), "mosquitto", "-c", config.c_str(), static_cast<char *>(nullptr));
      _exit(127);
    }
    return child > 0;
  }

  /// Waits, five seconds at most, for the broker to take connections; false if it ends first.
  bool waitUntilAccepting() {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < give_up) {
      if (waitpid(child, nullptr, WNOHANG) == child) {
        child = -1;
        return false;
      }
      if (accepts(port)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  std::filesystem::path folder;
  pid_t child = -1;
  int port = 0;
};

/// A plain MQTT v5 client on the test's broker: anyone else there, who may publish anything
/// under any topic and read what is posted.
class BrokerStranger {
 public:
  /// What the stranger read.
  struct Message {
    std::string topic;
    std::vector<uint8_t> payload;
    bool retained;
    /// The seconds the broker still keeps the message, or -1 for no expiry.
    int expiry_s;
  };

  /// Connects to the broker at 127.0.0.1:port; isConnected says whether it did.
  explicit BrokerStranger(int port) {
    mosquitto_lib_init();
    client = mosquitto_new(nullptr, true, this);
    if (client == nullptr) return;
    mosquitto_int_option(client, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    mosquitto_connect_v5_callback_set(
        client, [](mosquitto *, void *self, int rc, int, const mosquitto_property *) {
          static_cast<BrokerStranger *>(self)->connected = rc == 0;
        });
    mosquitto_subscribe_v5_callback_set(
        client, [](mosquitto *, void *self, int, int, const int *, const mosquitto_property *) {
          static_cast<BrokerStranger *>(self)->subscribed++;
        });
    mosquitto_message_v5_callback_set(
        client, [](mosquitto *, void *self, const mosquitto_message *message,
                   const mosquitto_property *properties) {
          const uint8_t *bytes = static_cast<const uint8_t *>(message->payload);
          uint32_t expiry = 0;
          const bool expires =
              mosquitto_property_read_int32(properties, MQTT_PROP_MESSAGE_EXPIRY_INTERVAL, &expiry,
                                            false) != nullptr;
          static_cast<BrokerStranger *>(self)->messages.push_back(
              {message->topic, std::vector<uint8_t>(bytes, bytes + message->payloadlen),
               message->retain, expires ? static_cast<int>(expiry) : -1});
        });
    if (mosquitto_connect(client, "127.0.0.1", port, 10) != MOSQ_ERR_SUCCESS) return;
    waitFor([this] { return connected; });
  }
  ~BrokerStranger() {
    if (client == nullptr) return;
    mosquitto_disconnect(client);
    mosquitto_destroy(client);
  }
  BrokerStranger(const BrokerStranger &) = delete;
  BrokerStranger &operator=(const BrokerStranger &) = delete;

  bool isConnected() const { return connected; }

  /// Publishes at QoS 0, as a flood would.
  void publish(const std::string &topic, const std::vector<uint8_t> &payload, bool retain = false) {
    mosquitto_publish_v5(client, nullptr, topic.c_str(), static_cast<int>(payload.size()),
                         payload.data(), 0, retain, nullptr);
    mosquitto_loop(client, 0, 1);
  }

  /// Subscribes and waits for the broker to confirm it; false if it does not.
  bool subscribe(const std::string &topic) {
    const int before = subscribed;
    if (mosquitto_subscribe_v5(client, nullptr, topic.c_str(), 1, 0, nullptr) != 0) return false;
    return waitFor([&] { return subscribed > before; });
  }

  /// Runs the client's loop once, waiting up to timeout_ms for the broker.
  void poll(int timeout_ms) { mosquitto_loop(client, timeout_ms, 1); }

  /// Runs the client's loop until the condition holds, five seconds at most; whether it held.
  bool waitFor(const std::function<bool()> &condition) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      poll(5);
    }
    return true;
  }

  /// What the stranger read, in order.
  std::vector<Message> messages;

 private:
  mosquitto *client = nullptr;
  bool connected = false;
  int subscribed = 0;
};

}  // namespace bwtest

#endif
