// The floor of drawing on this machine, one full-window textured quad drawn and shown, and
// a frame of the game's first stage as the game draws it, to be read against that floor.

#include <time.h>

#include <vector>

#include <SFML/Graphics.hpp>
#include <benchmark/benchmark.h>

#include "EventKeyboard.h"
#include "EventStep.h"
#include "GameManager.h"
#include "GraphicsManager.h"
#include "ObjectList.h"
#include "WorldManager.h"
#include "game.h"

namespace {

double processCpuSeconds() {
  struct timespec now;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

/// Covering the whole window once with a texture of its size, then showing it: no way of
/// drawing a full picture can cost less.
void DrawFloor(benchmark::State &state) {
  bw::GraphicsManager &graphics = bw::GraphicsManager::getInstance();
  sf::RenderWindow &window = *graphics.getWindow();
  const sf::Vector2u size = window.getSize();
  std::vector<sf::Uint8> pixels(size.x * size.y * 4);
  for (size_t i = 0; i < pixels.size(); i++) {
    pixels[i] = i % 4 == 3 ? 255 : static_cast<sf::Uint8>(i * 2654435761u >> 24);
  }
  sf::Texture texture;
  if (!texture.create(size.x, size.y)) {
    state.SkipWithError("no texture of the window's size");
    return;
  }
  texture.update(pixels.data());
  const sf::Sprite picture(texture);
  graphics.swapBuffers();
  for (auto _ : state) {
    window.draw(picture);
    graphics.swapBuffers();
  }
}

/// The first stage a moment after its heroes and foe appear, reached as a player does:
/// Q and U on the instruction screens, then the title's steps. The world's update runs
/// between frames (dolphins swim) without being timed; the draw and the swap are timed.
void DrawStageFrame(benchmark::State &state) {
  static const bool loaded = [] {
    loadResources();
    return true;
  }();
  (void)loaded;
  bw::GameManager &game_manager = bw::GameManager::getInstance();
  bw::GraphicsManager &graphics = bw::GraphicsManager::getInstance();
  bw::WorldManager &world = bw::WorldManager::getInstance();
  const bw::Color background = graphics.getBackgroundColor();
  world.shutDown();
  world.startUp();
  populateWorld();
  for (bw::Input::Key key : {bw::Input::Q, bw::Input::U}) {
    const bw::EventKeyboard press(key, bw::KEY_PRESSED);
    game_manager.onEvent(&press);
    world.update();
  }
  for (int step = 0; step < 32; step++) {
    const bw::EventStep event(step);
    game_manager.onEvent(&event);
    world.update();
  }
  world.draw();
  graphics.swapBuffers();

  const double cpu_before = processCpuSeconds();
  for (auto _ : state) {
    world.draw();
    graphics.swapBuffers();
    state.PauseTiming();
    world.update();
    state.ResumeTiming();
  }
  // All of the process's threads, the rasteriser's included, world updates included.
  state.counters["process_cpu_ms"] = benchmark::Counter(
      (processCpuSeconds() - cpu_before) * 1000, benchmark::Counter::kAvgIterations);
  state.counters["objects"] = world.getAllObjects().getCount();

  world.shutDown();
  world.startUp();
  graphics.setBackgroundColor(background);
  graphics.swapBuffers();
}

}  // namespace

BENCHMARK(DrawFloor)->MinTime(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DrawStageFrame)->MinTime(2)->UseRealTime()->Unit(benchmark::kMillisecond);
