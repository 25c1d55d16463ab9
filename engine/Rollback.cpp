/*
 * Plays a game on predicted input and rewinds the world when a prediction proves wrong. frameInput
 * first replays spoiled frames, then waits until the core lets the present one be played;
 * frameDone closes it. Live and replayed frames both go through begin and played, so the world is
 * saved before each frame and a game over is looked for after it. A game over on an unconfirmed
 * frame is held in ending until that frame is confirmed or replayed.
 */
#include "Rollback.h"

#include <utility>

#include "GameManager.h"
#include "LogManager.h"
#include "ResourceManager.h"

namespace bw {

// The base is constructed before core, so PeerSession's constructor may keep the reference but
// must not use core yet.
Rollback::Rollback(NetLink &new_link, const TimeSource &new_time, const ExchangeSetup &setup,
                   KeyMap new_key_map, WorldSaves new_saves)
    : PeerSession(new_link, new_time, core, std::move(new_key_map)),
      core(new_link, new_time, setup),
      saves(std::move(new_saves)),
      ending(-1) {
  ResourceManager::getInstance().setSoundLedger(&sounds);
}

// The resource manager holds a pointer to the sounds member, so it is cleared before that member
// is destroyed.
Rollback::~Rollback() { ResourceManager::getInstance().setSoundLedger(nullptr); }

bool Rollback::frameInput(int frame, InputFrame &input) {
  if (core.getOutcome() != RollbackCore::PLAYING) return false;
  takeLocalInput(frame, input);
  tellConfirmed();
  // A pending replay ends the wait too, since it can change what follows. While an ending is
  // pending no new frame is played, so only its confirmation or a replay counts.
  const auto ready = [this, frame] {
    return core.hasReplay() || (ending < 0 ? core.canPlay(frame) : core.getConfirmed() > ending);
  };
  for (;;) {
    if (core.getOutcome() != RollbackCore::PLAYING || !replay(frame)) return false;
    // A game that ended in a frame played on a prediction ends once that frame is confirmed.
    if (ending >= 0 && core.getConfirmed() > ending) return false;
    if (ending < 0 && core.canPlay(frame)) break;
    if (!waitUntil(frame, ready)) return false;
    tellConfirmed();
  }
  return begin(frame, input);
}

void Rollback::frameDone(int frame) { played(frame); }

// With 40 frames confirmed and 43 played, slot 40 % WORLD_SLOTS holds the world from before frame
// 40, which is the world as frame 39 left it.
void Rollback::finish() {
  ResourceManager::getInstance().setSoundLedger(nullptr);
  tellConfirmed();
  // The recorder ends on the last confirmed frame: the world goes back there.
  if (core.getPlayed() > core.getConfirmed() &&
      !saves.restore(static_cast<int>(core.getConfirmed() % WORLD_SLOTS))) {
    LogManager::getInstance().writeLog(
        "Rollback: the world could not be put back to its last "
        "confirmed frame");
  }
  LogManager::getInstance().writeLog(
      "Rollback: %lld rollbacks (longest %lld frames), %lld frames replayed, %lld frames waited",
      static_cast<long long>(core.getRollbacks()),
      static_cast<long long>(core.getLongestRollback()),
      static_cast<long long>(core.getReplayedFrames()),
      static_cast<long long>(core.getWaitedFrames()));
  PeerSession::finish();
}

const RollbackCore &Rollback::getCore() const { return core; }

bool Rollback::replay(int64_t present) {
  const int64_t from = core.replayFrom();
  if (from < 0) return true;
  // A hash frame confirmed on the way is told while the world is still right after it.
  tellConfirmed();
  if (!saves.restore(static_cast<int>(from % WORLD_SLOTS))) return worldLost("put back");
  // The replay may undo the game over, so it is forgotten here; played sets it again, and so stops
  // the loop, if a replayed frame still ends the game.
  ending = -1;
  GameManager &game_manager = GameManager::getInstance();
  for (int64_t frame = from; frame < present && ending < 0; frame++) {
    InputFrame input;
    if (!begin(frame, input)) return false;
    game_manager.simulateFrame(static_cast<int>(frame), input);
    played(frame);
  }
  return true;
}

bool Rollback::begin(int64_t frame, InputFrame &input) {
  // Saving comes first because the slot must hold the world the frame starts from, which is what
  // replay restores.
  if (!saves.save(static_cast<int>(frame % WORLD_SLOTS))) return worldLost("saved");
  sounds.beginFrame(frame);
  core.play(frame, input);
  return true;
}

void Rollback::played(int64_t frame) {
  core.frameDone(frame);
  tellConfirmed();
  GameManager &game_manager = GameManager::getInstance();
  if (!game_manager.getGameOver()) return;
  ending = frame;
  // Only a confirmed frame ends the loop; a predicted one may yet be played otherwise.
  if (core.getConfirmed() <= frame) game_manager.setGameOver(false);
}

// Old sounds are forgotten even when no listener is set, so the loop must drain the core either
// way.
void Rollback::tellConfirmed() {
  int64_t frame = 0;
  InputFrame input;
  while (core.nextConfirmed(frame, input)) {
    sounds.forgetBefore(frame + 1);
    if (listener == nullptr) continue;
    listener->frameInput(static_cast<int>(frame), input);
    listener->frameDone(static_cast<int>(frame));
  }
}

bool Rollback::worldLost(const char *what) {
  core.stop(RollbackCore::BROKEN,
            std::string("Rollback: the world could not be ") + what + "; the game ends here");
  return false;
}

}  // namespace bw
