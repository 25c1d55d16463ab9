// The floor of drawing on this machine (one full-window textured quad drawn and shown), a
// frame of the game's first stage as the game draws it, and both against the full window
// of changing cells, measured turn about so that a machine busy with other work slows all
// three alike.

#include <benchmark/benchmark.h>

#include <chrono>

#include "ObjectList.h"
#include "Pictures.h"
#include "WorldManager.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

void DrawFloor(benchmark::State &state) {
  FloorPicture floor;
  if (!floor.isReady()) {
    state.SkipWithError("no texture of the window's size");
    return;
  }
  for (auto _ : state) floor.show();
}

/// The world's update runs between frames (dolphins swim) without being timed.
void DrawStageFrame(benchmark::State &state) {
  FirstStage stage;
  const double cpu_before = processCpuSeconds();
  for (auto _ : state) {
    stage.show();
    state.PauseTiming();
    stage.update();
    state.ResumeTiming();
  }
  // All of the process's threads, the rasteriser's included, world updates included.
  state.counters["process_cpu_ms"] = benchmark::Counter((processCpuSeconds() - cpu_before) * 1000,
                                                        benchmark::Counter::kAvgIterations);
  state.counters["objects"] = bw::WorldManager::getInstance().getAllObjects().getCount();
}

/// One iteration: the floor, a full window of changing cells, a stage frame; each timed.
void DrawTurnAbout(benchmark::State &state) {
  FloorPicture floor;
  if (!floor.isReady()) {
    state.SkipWithError("no texture of the window's size");
    return;
  }
  ChangingScreen screen;
  FirstStage stage;
  double floor_ms = 0;
  double full_ms = 0;
  double stage_ms = 0;
  const auto timed = [](double &total, auto show) {
    const SteadyClock::time_point start = SteadyClock::now();
    show();
    total += std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
  };
  for (auto _ : state) {
    timed(floor_ms, [&] { floor.show(); });
    timed(full_ms, [&] { screen.show(); });
    timed(stage_ms, [&] { stage.show(); });
    stage.update();
  }
  state.counters["floor_ms"] = benchmark::Counter(floor_ms, benchmark::Counter::kAvgIterations);
  state.counters["full_ms"] = benchmark::Counter(full_ms, benchmark::Counter::kAvgIterations);
  state.counters["stage_ms"] = benchmark::Counter(stage_ms, benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(DrawFloor)->MinTime(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DrawStageFrame)->MinTime(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DrawTurnAbout)->MinTime(4)->UseRealTime()->Unit(benchmark::kMillisecond);
