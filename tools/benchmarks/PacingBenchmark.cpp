// Frame pacing of the real game loop, and the overshoot of the sleep it relies on.

#include <benchmark/benchmark.h>
#include <sys/prctl.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "Event.h"
#include "EventStep.h"
#include "GameManager.h"
#include "GraphicsManager.h"
#include "Object.h"
#include "Position.h"
#include "WorldManager.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

const int FRAMES = 300;
const double FRAME_MS = 33.0;

/// Counts the frames by their step events, stamps each and ends the game after FRAMES.
/// With an overrun frame set, that frame's step handler works for OVERRUN_MS.
class FrameProbe : public bw::Object {
 public:
  FrameProbe(std::vector<SteadyClock::time_point> &frame_stamps, int frame_to_overrun)
      : stamps(frame_stamps), overrun_frame(frame_to_overrun) {
    setSolidness(bw::INTANGIBLE);
  }

  int eventHandler(const bw::Event *event) override {
    if (event->getType() != bw::STEP_EVENT) return 0;
    stamps.push_back(SteadyClock::now());
    if (static_cast<int>(stamps.size()) == overrun_frame) {
      const SteadyClock::time_point until = SteadyClock::now() + std::chrono::milliseconds(50);
      while (SteadyClock::now() < until) {
      }
    }
    if (static_cast<int>(stamps.size()) == FRAMES) bw::GameManager::getInstance().setGameOver(true);
    return 1;
  }

 private:
  std::vector<SteadyClock::time_point> &stamps;
  int overrun_frame;
};

/// A little light work per frame: a short string that drifts across the window.
class Marker : public bw::Object {
 public:
  explicit Marker(int row) {
    setPosition(bw::Position(0, row));
    setXVelocity(0.5f);
  }
  void draw() override {
    bw::GraphicsManager::getInstance().drawString(getPosition(), "<o>", bw::LEFT, bw::YELLOW);
  }
};

double percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const size_t index =
      static_cast<size_t>(std::ceil(fraction * static_cast<double>(values.size()))) - 1;
  return values[std::min(index, values.size() - 1)];
}

/// Runs the loop for FRAMES frames and reports the period between step events.
void runLoop(benchmark::State &state, int overrun_frame) {
  bw::GameManager &game_manager = bw::GameManager::getInstance();
  bw::WorldManager &world = bw::WorldManager::getInstance();
  std::vector<double> periods;
  double first_to_last_ms = 0;
  for (auto _ : state) {
    world.shutDown();
    world.startUp();
    std::vector<SteadyClock::time_point> stamps;
    stamps.reserve(FRAMES);
    new FrameProbe(stamps, overrun_frame);
    for (int row = 10; row < 16; row++) new Marker(row);
    game_manager.setGameOver(false);
    game_manager.run();
    for (size_t i = 1; i < stamps.size(); i++) {
      periods.push_back(
          std::chrono::duration<double, std::milli>(stamps[i] - stamps[i - 1]).count());
    }
    first_to_last_ms =
        std::chrono::duration<double, std::milli>(stamps.back() - stamps.front()).count();
  }
  world.shutDown();
  world.startUp();
  game_manager.setGameOver(false);

  std::vector<double> deviations;
  double sum = 0;
  for (double period : periods) {
    sum += period;
    deviations.push_back(std::fabs(period - FRAME_MS));
  }
  state.counters["frames"] = static_cast<double>(periods.size() + 1);
  state.counters["mean_ms"] = sum / static_cast<double>(periods.size());
  state.counters["p99_dev_ms"] = percentile(deviations, 0.99);
  state.counters["max_dev_ms"] = percentile(deviations, 1.0);
  // With overruns paid back, 299 periods still take 299 frame times.
  state.counters["drift_ms"] = first_to_last_ms - FRAME_MS * static_cast<double>(periods.size());
}

void FramePacing(benchmark::State &state) { runLoop(state, 0); }

/// One frame works 50 ms: it overruns by about 17 ms, which the next frames pay back.
void FramePacingWithAnOverrun(benchmark::State &state) { runLoop(state, FRAMES / 2); }

/// How late nanosleep wakes up, for sleeps of the length the loop asks for.
void SleepOvershoot(benchmark::State &state) {
  const int sleeps = 200;
  const long asked_us = state.range(0);
  std::vector<double> overshoots;
  for (auto _ : state) {
    for (int i = 0; i < sleeps; i++) {
      struct timespec duration;
      duration.tv_sec = asked_us / 1000000;
      duration.tv_nsec = (asked_us % 1000000) * 1000;
      const SteadyClock::time_point before = SteadyClock::now();
      nanosleep(&duration, nullptr);
      const double slept_us =
          std::chrono::duration<double, std::micro>(SteadyClock::now() - before).count();
      overshoots.push_back(slept_us - static_cast<double>(asked_us));
    }
  }
  double sum = 0;
  for (double overshoot : overshoots) sum += overshoot;
  state.counters["mean_over_us"] = sum / static_cast<double>(overshoots.size());
  state.counters["p99_over_us"] = percentile(overshoots, 0.99);
  state.counters["max_over_us"] = percentile(overshoots, 1.0);
  state.counters["timerslack_us"] = static_cast<double>(prctl(PR_GET_TIMERSLACK)) / 1000;
}

}  // namespace

BENCHMARK(FramePacing)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FramePacingWithAnOverrun)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SleepOvershoot)
    ->Arg(10000)
    ->Arg(25000)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
