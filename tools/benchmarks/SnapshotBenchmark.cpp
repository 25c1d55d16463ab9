// World snapshots of the game's busiest stage, as a rollback saves one every frame and
// restores one when a peer's input differs: time per save, per restore, and the bytes held.

#include <benchmark/benchmark.h>

#include "Bullet.h"
#include "EventStep.h"
#include "GameManager.h"
#include "Ground.h"
#include "Level4.h"
#include "ResourceManager.h"
#include "WorldManager.h"
#include "WorldSnapshot.h"
#include "game.h"

namespace {

/// The fourth stage (four foes, the most of any stage) just after its pirates and foes came
/// on, with bullets flying both ways; the world is put back to empty when it goes.
class BusyStage {
 public:
  BusyStage() {
    static const bool loaded = [] {
      loadResources();
      registerSnapshotClasses();
      return true;
    }();
    (void)loaded;
    new Ground;
    Level *level = new Level4;
    level->setLevelCountdown(1);
    play(1);
    for (int i = 0; i < 3; i++) {
      new Bullet(FACING_RIGHT, bw::Position(30 + 10 * i, 26), bw::WHITE);
      new Bullet(FACING_LEFT, bw::Position(120 - 10 * i, 26), bw::RED);
    }
  }
  ~BusyStage() {
    // Over, so that the stage's end leads to no next stage.
    bw::GameManager::getInstance().setGameOver(true);
    bw::WorldManager &world = bw::WorldManager::getInstance();
    world.shutDown();
    world.startUp();
    bw::GameManager::getInstance().setGameOver(false);
  }
  BusyStage(const BusyStage &) = delete;
  BusyStage &operator=(const BusyStage &) = delete;

  /// Steps and updates the world, as frames without input do.
  void play(int frames) {
    for (int i = 0; i < frames; i++) {
      const bw::EventStep step(step_count++);
      bw::GameManager::getInstance().onEvent(&step);
      bw::WorldManager::getInstance().update();
    }
  }

 private:
  int step_count = 0;
};

void SnapshotSave(benchmark::State &state) {
  BusyStage stage;
  bw::WorldSnapshot snapshot;
  for (auto _ : state) benchmark::DoNotOptimize(snapshot.save());
  state.counters["bytes"] = static_cast<double>(snapshot.getSize());
  state.counters["objects"] = bw::WorldManager::getInstance().getAllObjects().getCount();
}

/// Each restore follows a few frames played from the snapshot, as a rollback's does.
void SnapshotRestore(benchmark::State &state) {
  BusyStage stage;
  bw::WorldSnapshot snapshot;
  snapshot.save();
  for (auto _ : state) {
    state.PauseTiming();
    stage.play(4);
    state.ResumeTiming();
    benchmark::DoNotOptimize(snapshot.restore());
  }
  state.counters["bytes"] = static_cast<double>(snapshot.getSize());
}

}  // namespace

BENCHMARK(SnapshotSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(SnapshotRestore)->Unit(benchmark::kMicrosecond);
