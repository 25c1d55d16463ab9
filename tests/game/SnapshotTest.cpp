#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "GameManager.h"
#include "GameStateHash.h"
#include "GameTestHelper.h"
#include "GraphicsManager.h"
#include "Hero.h"
#include "Level.h"
#include "Level3.h"
#include "ObjectList.h"
#include "ObjectListIterator.h"
#include "PirateKeys.h"
#include "RandomSource.h"
#include "ReplayRecorder.h"
#include "ResourceManager.h"
#include "ScratchFolder.h"
#include "Sprite.h"
#include "WorldManager.h"
#include "WorldSnapshot.h"
#include "game.h"

using bw::Input::Key;

namespace {

/// The busy two-player game kept as a replay file for the rollback check.
const std::string BUSY_REPLAY = BW_SOURCE_DIR "/tests/replays/busy.bwr";
const unsigned BUSY_SEED = 2;

/// Seeded random play of both pirates: each frame, each pirate taps one of its five keys
/// with a chance of one in four (pressed this frame, released the next).
class RandomPlayer {
 public:
  explicit RandomPlayer(unsigned seed) : random(seed) {}

  void play(FrameDriver &frames) {
    for (Key key : pressed) frames.release(key);
    pressed.clear();
    for (int player = 1; player <= 2; player++) {
      if (random() % 4 != 0) continue;
      const Key key = PirateKeys::of(player).at(static_cast<int>(random() % PirateKeys::COUNT));
      frames.press(key);
      pressed.push_back(key);
    }
  }

 private:
  std::mt19937 random;
  std::vector<Key> pressed;
};

/// What a snapshot holds beyond the state hash, as text.
std::string sharedState() {
  const Level *level = levelInWorld();
  const auto id = [](const bw::Object *object) {
    return object ? std::to_string(object->getId()) : std::string("none");
  };
  return "level " + id(level) + " current " + id(level ? Level::getCurrentLevel() : nullptr) +
         " heroes " + id(level ? level->getFirstHero() : nullptr) + "," +
         id(level ? level->getSecondHero() : nullptr) + " ground " +
         std::to_string(bw::ResourceManager::getInstance().getSprite("ground")->getColor()) +
         " background " + std::to_string(bw::GraphicsManager::getInstance().getBackgroundColor()) +
         " objects " + std::to_string(bw::WorldManager::getInstance().getAllObjects().getCount());
}

/// The headless game from its opening screen, its classes registered, driven by seeded
/// random play once start has chosen the first stage.
struct RandomGame {
  explicit RandomGame(unsigned seed) : player(seed) {
    bw::RandomSource::getInstance().seed(1);  // as a fresh program starts it
    registerSnapshotClasses();
    populateWorld();
  }

  void start() {
    for (Key key : {Key::Q, Key::U}) {
      frames.press(key);
      frames.frame();
      frames.release(key);
      frames.frame();
    }
  }

  void frame() {
    player.play(frames);
    frames.frame();
  }

  struct Headless {
    Headless() { bw::GameManager::getInstance().setHeadless(true); }
  } headless;
  GameSession session;
  FrameDriver frames;
  RandomPlayer player;
};

}  // namespace

TEST(Snapshot, TheKeptBusyGameIsSeededRandomPlayThroughAStageChangeToBothPiratesDying) {
  bw::ReplayRecorder recorder;
  const std::string recorded = BW_TEST_OUTPUT_DIR "/busy.bwr";
  RandomGame game(BUSY_SEED);
  ASSERT_EQ(
      recorder.open(recorded, {BW_GAME_VERSION, bw::ResourceManager::getInstance().getDataHash()}),
      0);
  game.frames.alsoTell(&recorder);
  game.start();
  int most_bullets = 0;
  bool reached_second_stage = false;
  for (int i = 0; i < 5000 && !bw::GameManager::getInstance().getGameOver(); i++) {
    game.frame();
    most_bullets = std::max(most_bullets, countType("Bullet"));
    reached_second_stage = reached_second_stage || countType("Corporal") > 0;
  }
  ASSERT_EQ(recorder.finish(), 0);
  EXPECT_TRUE(bw::GameManager::getInstance().getGameOver()) << "both pirates died";
  EXPECT_TRUE(reached_second_stage) << "the first stage's foe died";
  EXPECT_GE(most_bullets, 2) << "bullets flew";
  EXPECT_TRUE(bwtest::readFile(recorded) == bwtest::readFile(BUSY_REPLAY))
      << "the busy game is not the one kept in " << BUSY_REPLAY
      << "; if the game was meant to change, copy " << recorded << " there";
}

TEST(Snapshot, ARestoredGameHasItsStageLinksAndColoursBackAndPlaysTheSameFuture) {
  // Each save is followed by frames that make and delete objects: the title's countdown
  // spawning the pirates and the foe, bullets, the foe dying and the next stage coming with
  // its colours, the pirates dying.
  const struct {
    int save_at;
    int frames;
  } cases[] = {{0, 40}, {60, 80}, {200, 60}, {300, 120}};
  RandomGame game(BUSY_SEED);
  game.start();
  int played = 0;
  for (const auto &each : cases) {
    SCOPED_TRACE("saved after " + std::to_string(each.save_at) + " frames");
    for (; played < each.save_at; played++) game.frame();
    bw::WorldSnapshot snapshot;
    ASSERT_TRUE(snapshot.save());
    const uint64_t saved_hash = bw::hashGameState();
    const std::string saved_shared = sharedState();
    const FrameDriver saved_frames = game.frames;
    const RandomPlayer saved_player = game.player;

    std::vector<uint64_t> future;
    for (int i = 0; i < each.frames; i++) {
      game.frame();
      future.push_back(bw::hashGameState());
    }
    ASSERT_TRUE(snapshot.restore());
    EXPECT_EQ(bw::hashGameState(), saved_hash);
    EXPECT_EQ(sharedState(), saved_shared);
    game.frames = saved_frames;
    game.player = saved_player;
    std::vector<uint64_t> again;
    for (int i = 0; i < each.frames; i++) {
      game.frame();
      again.push_back(bw::hashGameState());
    }
    EXPECT_EQ(again, future);
    played += each.frames;
  }
}

TEST(Snapshot, AStageChangeUndoneLeavesThePreviousStageCurrentWithItsColours) {
  RandomGame game(BUSY_SEED);
  Level *third = new Level3;
  third->setFoeCount(1);
  bw::WorldSnapshot snapshot;
  ASSERT_TRUE(snapshot.save());
  const uint64_t saved_hash = bw::hashGameState();
  const std::string saved_shared = sharedState();

  // The last foe counted off: the third stage goes, the fourth comes with its own colours.
  third->decrementFoeCount();
  bw::WorldManager::getInstance().update();
  ASSERT_NE(sharedState(), saved_shared);

  ASSERT_TRUE(snapshot.restore());
  EXPECT_EQ(bw::hashGameState(), saved_hash);
  EXPECT_EQ(sharedState(), saved_shared);
}
