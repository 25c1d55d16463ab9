#ifndef BW_ROLLBACK_H
#define BW_ROLLBACK_H

#include <cstdint>
#include <functional>

#include "InputFrame.h"
#include "PeerSession.h"
#include "RollbackCore.h"
#include "SoundLedger.h"

namespace bw {

class NetLink;
class TimeSource;

/// Plays one game on two machines with rollback: each side plays its own input after a small
/// delay and the other side's as predicted until it comes. The world is saved before every
/// frame not yet confirmed; when a prediction proves wrong, the world is put back to before
/// the first wrong frame and played forward again with the real input, before the present
/// frame is played and drawn. Sounds of a frame played again start once; a recorder is told
/// of each frame once it is confirmed. The protocol is RollbackCore's; the waiting, the
/// notice and the loop's beat are PeerSession's.
class Rollback : public PeerSession {
 public:
  /// Slots of saved worlds: one before each frame that may be played again.
  static constexpr int WORLD_SLOTS = RollbackCore::MAX_PREDICTION + 1;

  /// Saves the world (between frames) into a slot, or puts the world of a slot back; false
  /// when it cannot.
  struct WorldSaves {
    /// Saves the world into the slot.
    std::function<bool(int slot)> save;
    /// Puts the world of the slot back.
    std::function<bool(int slot)> restore;
  };

  /// A session over the link, timed by `time`, that maps this side's keys with key_map and
  /// keeps the world in saves.
  Rollback(NetLink &link, const TimeSource &time, const ExchangeSetup &setup, KeyMap key_map,
           WorldSaves saves);
  ~Rollback() override;

  /// Plays again the frames a wrong prediction spoiled, then gives the present frame's input.
  /// False, with the frame not played, when the game ends before it.
  bool frameInput(int frame, InputFrame &input) override;
  void frameDone(int frame) override;
  /// After the loop: puts the world back to the last confirmed frame, so that a recorder
  /// ends on it, logs the rollbacks, then ends as PeerSession does.
  void finish() override;

  /// The protocol's state: how the game stands and why it ended.
  const RollbackCore &getCore() const;

 private:
  /// Plays again from the frame the core names, if any, up to the present; false when the
  /// game must end instead.
  bool replay(int64_t present);
  /// Saves the world and takes the frame's input; false when the world cannot be saved.
  bool begin(int64_t frame, InputFrame &input);
  /// After a frame is played: its confirmation, and a game over it brought.
  void played(int64_t frame);
  /// Tells the recorder of the frames confirmed since.
  void tellConfirmed();
  /// Ends the game when the world cannot be kept; false.
  bool worldLost(const char *what);

  RollbackCore core;
  WorldSaves saves;
  SoundLedger sounds;
  /// The frame after which the game ends, once played; it ends when that frame is confirmed.
  int64_t ending;
};

}  // namespace bw

#endif
