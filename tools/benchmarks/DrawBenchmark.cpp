// A full window of changing characters and colours, drawn through the graphics manager
// (cells batched into one draw call) and, for comparison, the way every cell used to be
// drawn: a rectangle and a text, two draw calls per cell.

#include <benchmark/benchmark.h>

#include <SFML/Graphics.hpp>
#include <array>
#include <string>
#include <vector>

#include "GraphicsManager.h"
#include "Pictures.h"
#include "Position.h"

namespace {

void DrawBatched(benchmark::State &state) {
  ChangingScreen screen;
  // The first pictures render the glyphs into the font's texture; that is not timed.
  for (int picture = 0; picture < 8; picture++) screen.show();
  for (auto _ : state) screen.show();
  state.counters["cells/s"] = benchmark::Counter(static_cast<double>(SCREEN_COLUMNS * SCREEN_ROWS),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

/// DrawBatched without the drawing: only queueing the cells. A fixed number of frames:
/// the untimed drawing of each would otherwise stretch the run to minutes.
void DrawBatchedQueueOnly(benchmark::State &state) {
  ChangingScreen screen;
  for (auto _ : state) {
    screen.queue();
    state.PauseTiming();
    bw::GraphicsManager::getInstance().swapBuffers();
    state.ResumeTiming();
  }
}

void DrawPerCell(benchmark::State &state) {
  bw::GraphicsManager &graphics = bw::GraphicsManager::getInstance();
  sf::RenderWindow &window = *graphics.getWindow();
  sf::Font font;
  if (!font.loadFromFile(bw::FONT_FILE_DEFAULT)) {
    state.SkipWithError("the font did not load");
    return;
  }
  const sf::Color background = bw::brimwickColorToSFMLColor(graphics.getBackgroundColor());
  sf::Text text("", font, 30);
  graphics.swapBuffers();  // nothing of the other benchmark stays queued
  auto drawScreen = [&](int variant) {
    for (int y = 0; y < SCREEN_ROWS; y++) {
      const sf::Color color = bw::brimwickColorToSFMLColor(screenColor(y, variant));
      for (int x = 0; x < SCREEN_COLUMNS; x++) {
        const bw::Position pixels = graphics.spacesToPixels(bw::Position(x, y));
        const float px = static_cast<float>(pixels.getX());
        const float py = static_cast<float>(pixels.getY());
        sf::RectangleShape rectangle(sf::Vector2f(12.8f, 31.f));
        rectangle.setFillColor(background);
        rectangle.setPosition(px + 1.4f, py + 8.f);
        window.draw(rectangle);
        text.setString(sf::String(screenCharacter(x, y, variant)));
        text.setStyle(sf::Text::Bold);
        text.setCharacterSize(25);
        text.setFillColor(color);
        text.setPosition(px, py);
        window.draw(text);
      }
    }
    window.display();
    window.clear(background);
  };
  const int pictures = 8;
  for (int variant = 0; variant < pictures; variant++) drawScreen(variant);
  int variant = 0;
  for (auto _ : state) {
    drawScreen(variant);
    variant = (variant + 1) % pictures;
  }
  state.counters["cells/s"] = benchmark::Counter(static_cast<double>(SCREEN_COLUMNS * SCREEN_ROWS),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

/// The floor under both: showing and clearing the window with nothing drawn.
void DrawNothing(benchmark::State &state) {
  bw::GraphicsManager &graphics = bw::GraphicsManager::getInstance();
  graphics.swapBuffers();
  for (auto _ : state) graphics.swapBuffers();
}

}  // namespace

BENCHMARK(DrawNothing)->MinTime(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DrawBatched)->MinTime(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DrawBatchedQueueOnly)->Iterations(40)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DrawPerCell)->MinTime(2)->UseRealTime()->Unit(benchmark::kMillisecond);
