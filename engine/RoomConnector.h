#ifndef BW_ROOM_CONNECTOR_H
#define BW_ROOM_CONNECTOR_H

#include <array>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "FrameSession.h"
#include "NetAddress.h"
#include "NetHandshake.h"
#include "PortMapper.h"
#include "Rendezvous.h"
#include "RoomCode.h"
#include "RoomKeys.h"
#include "RoomMessage.h"

namespace bw {

class EnetLink;
class HolePunch;
class HolePunchFilter;
class RelayShim;
class TimeSource;
class TurnClient;

/// The meeting server of a room: its broker and relay, and the relay's account.
struct RoomServer {
  /// A name or an IPv4 address.
  std::string name;
  /// The broker's TCP port.
  int broker_port = 1883;
  /// The STUN/TURN relay's UDP port.
  int relay_port = 3478;
  /// The relay's account: the meeting kit's shared game account unless set.
  std::string relay_user = "brimwick";
  /// The relay account's password: the kit's, which guards only the relay's quotas.
  std::string relay_password = "brimwick";
};

/// Brings the two sides of a room's game together through their home routers, before the
/// handshake: the host opens a room under a code, both post their sealed ways in (local
/// addresses, a router's mapping, the public address, the host's relay) and try the direct ones
/// from both sides at once, the joiner falling back to the host's relay. It runs in the game
/// loop as a session, a step a frame, the window live; it sees the game socket's datagrams
/// before the network library, for the hole punch.
class RoomConnector : public FrameSession {
 public:
  /// How the connection stands.
  enum Result {
    WORKING,    ///< not over yet
    CONNECTED,  ///< the link holds the other side: isRelayed says how
    FAILED,     ///< getMessage says what failed
    QUIT,       ///< the player quit while waiting
  };
  /// Draws what the connector is doing, a few lines, into the frame the loop shows.
  using Notice = std::function<void(const std::vector<std::string> &lines)>;
  /// Told once the room exists and a joiner can find it under its code.
  using RoomOpened = std::function<void(const RoomCode &code)>;

  /// A meeting server that does not answer within this time is given up.
  static constexpr int64_t MEETING_TIMEOUT_MS = 5000;
  /// Learning this side's ways in (router, public address, relay) stops after this time.
  static constexpr int64_t GATHERING_MS = 3000;
  /// A router's port mapping is waited for this long at most: most routers answer at once or
  /// never, and the other ways in are known sooner.
  static constexpr int64_t MAPPING_WAIT_MS = 1000;
  /// A joiner that finds no room this long after the meeting server answered gives up.
  static constexpr int64_t ROOM_WAIT_MS = 4000;
  /// A room waits this long for its second pirate.
  static constexpr int64_t ROOM_OPEN_MS = 600000;
  /// A joiner's connection along the chosen path, and a host's wait for it, take at most this.
  static constexpr int64_t CONNECT_TIMEOUT_MS = 4000;

  /// A connector on the link's socket (a host's, or a joiner's opened with openForJoin),
  /// timed on clock, meeting on server, asking the router for a port through mapper (which
  /// must outlive it, and which it asks from a worker thread).
  RoomConnector(EnetLink &link, const TimeSource &clock, const RoomServer &server,
                PortMapper &mapper);
  ~RoomConnector() override;

  /// Opens a new room (getCode); -1 with getMessage when it cannot start.
  int host();
  /// Joins the room of the code; -1 with getMessage when it cannot start.
  int join(const RoomCode &code);

  /// Takes in what has arrived, without waiting, and moves the connection on.
  Result poll();
  /// The player gives up.
  void quit();
  /// What draws the connector's notice in the window.
  void setNotice(Notice notice);
  /// Once connected, the session goes on this long showing which way the game goes and its
  /// round trip, the link kept alive meanwhile; 0 (the default) ends it at once.
  void setLinger(int64_t ms);
  /// What is told once the host's room is open.
  void setRoomOpened(RoomOpened opened);

  /// Polls once a frame; Escape or a close request quit. Ends the loop when it is over.
  bool frameInput(int frame, InputFrame &input) override;
  /// Draws the notice.
  void frameDone(int frame) override;

  /// How the connection stands.
  Result getResult() const;
  /// What failed, once FAILED.
  const std::string &getMessage() const;
  /// The room's code: a host's new one, or the one a joiner was given.
  const RoomCode &getCode() const;
  /// Whether the game goes through the host's relay rather than straight between the two.
  bool isRelayed() const;
  /// This side's proof, for the handshake, that it knows the code.
  NetHandshake::Proof ourProof() const;
  /// Whether the other side's proof is the one only a holder of the code makes.
  bool checkProof(const NetHandshake::Proof &theirs) const;
  /// Payload bytes the relay carried each way so far.
  uint64_t getBytesRelayed() const;

 private:
  enum Stage { MEETING, WAITING_FOR_ROOM, WAITING_FOR_PEER, PUNCHING, CONNECTING, DONE };

  /// The steps both roles share at the start.
  int start();
  /// Moves each stage on.
  void meet(int64_t now);
  void awaitRoom(int64_t now);
  void awaitPeer(int64_t now);
  void punchThrough(int64_t now);
  void awaitConnection(int64_t now);
  /// Whether this side has learnt what it can of its ways in.
  bool gathered(int64_t now);
  /// This side's ways in, as a room message lists them.
  std::vector<RoomCandidate> candidates();
  /// Seals and posts a message of this side's.
  void post(RoomMessage::Type type);
  /// The next sealed message from the other side that opens and reads; false when none.
  bool nextMessage(RoomMessage &message);
  /// Starts the hole punch towards the other side's direct ways in.
  void startPunch(int64_t now);
  /// The connection is made: what only connecting needed is let go.
  void connected(bool relayed);
  void fail(const std::string &why);
  /// The bytes a side's proof authenticates: its role and both tokens.
  std::vector<uint8_t> proofBytes(bool of_host) const;
  /// What the window says of where the connection stands.
  std::vector<std::string> noticeLines() const;
  /// The server's name and port, as messages name it.
  std::string serverName(int port) const;

  EnetLink &link;
  const TimeSource &clock;
  RoomServer server;
  bool is_host;
  Stage stage;
  Result result;
  std::string message;
  RoomCode code;
  RoomKeys keys;
  Rendezvous rendezvous;
  NetAddress relay_address;
  std::unique_ptr<TurnClient> turn;
  std::unique_ptr<RelayShim> shim;
  std::unique_ptr<HolePunch> punch;
  std::unique_ptr<HolePunchFilter> punch_filter;
  /// The router's mapping, asked for on a worker thread: the routers' protocols block.
  PortMapper &mapper;
  std::future<bool> mapping;
  NetAddress mapped;
  bool mapping_done;
  std::array<uint8_t, 16> our_token;
  std::array<uint8_t, 16> peer_token;
  std::vector<RoomCandidate> peer_candidates;
  bool relayed;
  int64_t started_at;
  int64_t stage_started_at;
  int64_t linger_ms;
  int64_t connected_at;
  Notice notice;
  RoomOpened room_opened;
};

}  // namespace bw

#endif
