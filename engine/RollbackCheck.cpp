/*
 * Tests that the game can be rewound and replayed exactly, by doing so after each frame. run
 * installs itself as the game's session, plays a frame with the source's input, goes back up to
 * depth frames, and plays them again with the inputs kept in the ring. After the restore and after
 * each replayed frame, matches compares the world with the digest taken the first time. The first
 * difference ends the run and leaves its description in message.
 */
#include "RollbackCheck.h"

#include <algorithm>
#include <utility>

#include "GameManager.h"
#include "GameStateHash.h"
#include "HashingArchive.h"
#include "LogManager.h"
#include "Object.h"
#include "ObjectList.h"
#include "ObjectListIterator.h"
#include "SnapshotRegistry.h"
#include "StateHash.h"
#include "WorldManager.h"

namespace bw {

// The ring is sized from the member depth, not the parameter, so depth must stay declared before
// ring. A new_depth of 0 is clamped to 1 and gives two slots.
RollbackCheck::RollbackCheck(FrameSession &new_source, int new_depth)
    : source(new_source),
      depth(std::clamp(new_depth, 1, MAX_DEPTH)),
      ring(static_cast<size_t>(depth) + 1),
      replaying(false) {}

// Returns false only for a failed save, a failed restore or a difference. When playFrame refuses a
// new frame, the run ends with same still true.
bool RollbackCheck::run() {
  GameManager &game_manager = GameManager::getInstance();
  game_manager.setSession(this);
  bool same = true;
  WorldDigest after;
  digest(now);
  for (int frame = 0; same && !game_manager.getGameOver(); frame++) {
    PlayedFrame &first = played(frame);
    if (!first.snapshot.save()) {
      message = "Rollback check: the world cannot be saved at frame " + std::to_string(frame) +
                " (the log says why)";
      same = false;
      break;
    }
    // now already describes the world before this frame, either from the digest ahead of the loop
    // or from the swap at the end of the last round, so it need not be computed again.
    std::swap(first.before, now);
    replaying = false;
    if (!game_manager.playFrame(frame)) break;
    first.input = first_input;
    digest(after);

    // Back to the oldest frame kept, and the same frames again.
    const int from = frame + 1 - std::min(depth, frame + 1);
    // With depth 3, frame 5 goes back to frame 3 and replays 3, 4 and 5; frame 1 goes back only to
    // 0, as min(3, 2) is 2.
    if (!played(from).snapshot.restore()) {
      message = "Rollback check: the world cannot be restored at frame " + std::to_string(from) +
                " (the log says why)";
      same = false;
      break;
    }
    same = matches(played(from).before, "the state restored at frame " + std::to_string(from) +
                                            " differs from the state saved there");
    replaying = true;
    for (int again = from; same && again <= frame; again++) {
      replay_input = played(again).input;
      game_manager.playFrame(again);
      // The world after a replayed frame must equal the one kept from before the next frame. The
      // newest frame has no successor in the ring yet, so it is compared with after.
      same = matches(again == frame ? after : played(again + 1).before,
                     "frame " + std::to_string(again) + " played again after going back to frame " +
                         std::to_string(from) + " differs");
    }
    std::swap(now, after);
  }
  replaying = false;
  game_manager.setSession(nullptr);
  if (!same) {
    LogManager::getInstance().writeLog("%s", message.c_str());
    game_manager.setGameOver(true);
  }
  return same;
}

const std::string &RollbackCheck::getMessage() const { return message; }

// In a first play the source's input is copied to first_input, which run stores in the ring. In a
// replay the source is not asked, so it sees each frame once.
bool RollbackCheck::frameInput(int frame, InputFrame &input) {
  if (replaying) {
    input = replay_input;
    return true;
  }
  if (!source.frameInput(frame, input)) return false;
  first_input = input;
  return true;
}

void RollbackCheck::frameDone(int frame) {
  if (!replaying) source.frameDone(frame);
}

// The objects are hashed one by one as well, so that matches can name the one that differs.
void RollbackCheck::digest(WorldDigest &digest) {
  const SnapshotRegistry &registry = SnapshotRegistry::getInstance();
  digest.hash = hashGameState();
  digest.objects.clear();
  const ObjectList objects = WorldManager::getInstance().getAllObjects();
  for (ObjectListIterator it(&objects); !it.isDone(); it.next()) {
    Object *object = it.currentObject();
    StateHash hash;
    HashingArchive archive(hash);
    object->describeState(archive);
    digest.objects.push_back(
        ObjectDigest{object->getId(), registry.classOf(*object), hash.digest()});
  }
}

// The whole hash alone decides; the object lists only serve to word the message. They are compared
// by position up to the first entry that differs.
bool RollbackCheck::matches(const WorldDigest &expected, const std::string &what) {
  digest(checked);
  if (checked.hash == expected.hash) return true;
  const SnapshotRegistry &registry = SnapshotRegistry::getInstance();
  const auto name = [&registry](const ObjectDigest &object) {
    const std::string class_name =
        object.class_number >= 0 ? registry.getClassName(object.class_number) : "unregistered";
    return class_name + " (object " + std::to_string(object.id) + ")";
  };
  const std::vector<ObjectDigest> &was = expected.objects;
  const std::vector<ObjectDigest> &is = checked.objects;
  const size_t count = std::min(was.size(), is.size());
  size_t i = 0;
  while (i < count && was[i].id == is[i].id && was[i].class_number == is[i].class_number &&
         was[i].hash == is[i].hash) {
    i++;
  }
  std::string culprit;
  // Same object, different state. If objects 4, 7, 9 became 4, 9, the second entry differs in id
  // and the next case applies; if they became 4, 7, only the count differs.
  if (i < count && was[i].id == is[i].id && was[i].class_number == is[i].class_number) {
    culprit = name(was[i]);
  } else if (i < count) {
    culprit = "the objects: " + name(is[i]) + " stands where " + name(was[i]) + " stood";
  } else if (was.size() != is.size()) {
    culprit = "the number of objects (" + std::to_string(is.size()) + " instead of " +
              std::to_string(was.size()) + ")";
  } else {
    // Reached by elimination: every object agrees, yet the whole hash does not.
    culprit = "the random source";
  }
  message = "Rollback check: " + what + ": " + culprit;
  return false;
}

RollbackCheck::PlayedFrame &RollbackCheck::played(int frame) {
  return ring[static_cast<size_t>(frame) % ring.size()];
}

}  // namespace bw
