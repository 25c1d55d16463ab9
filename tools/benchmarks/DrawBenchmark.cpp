// A full window of changing characters and colours, drawn through the graphics manager
// (cells batched into one draw call) and, for comparison, the way every cell used to be
// drawn: a rectangle and a text, two draw calls per cell.

#include <array>
#include <string>
#include <vector>

#include <SFML/Graphics.hpp>
#include <benchmark/benchmark.h>

#include "Frame.h"
#include "GraphicsManager.h"
#include "Position.h"

namespace {

const int COLUMNS = 160;
const int ROWS = 48;
// Frames cycle through this many pictures, so every frame differs from the last.
const int VARIANTS = 8;

char cellCharacter(int x, int y, int variant) {
  return static_cast<char>(' ' + (x + 7 * y + 13 * variant) % 95);
}

bw::Color cellColor(int y, int variant) { return static_cast<bw::Color>((y + variant) % 8); }

/// One 160 x 1 frame per row and picture.
std::vector<bw::Frame> makeRows() {
  std::vector<bw::Frame> rows;
  for (int variant = 0; variant < VARIANTS; variant++) {
    for (int y = 0; y < ROWS; y++) {
      std::string text;
      for (int x = 0; x < COLUMNS; x++) text += cellCharacter(x, y, variant);
      rows.emplace_back(COLUMNS, 1, text);
    }
  }
  return rows;
}

void DrawBatched(benchmark::State &state) {
  bw::GraphicsManager &graphics = bw::GraphicsManager::getInstance();
  const std::vector<bw::Frame> rows = makeRows();
  auto drawScreen = [&](int variant) {
    for (int y = 0; y < ROWS; y++) {
      graphics.drawFrame(bw::Position(0, y), rows[variant * ROWS + y], false,
                         cellColor(y, variant));
    }
    graphics.swapBuffers();
  };
  // The first pictures render the glyphs into the font's texture; that is not timed.
  for (int variant = 0; variant < VARIANTS; variant++) drawScreen(variant);
  int variant = 0;
  for (auto _ : state) {
    drawScreen(variant);
    variant = (variant + 1) % VARIANTS;
  }
  state.counters["cells/s"] = benchmark::Counter(static_cast<double>(COLUMNS * ROWS),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

/// DrawBatched without the drawing: only queueing the cells. A fixed number of frames:
/// the untimed drawing of each would otherwise stretch the run to minutes.
void DrawBatchedQueueOnly(benchmark::State &state) {
  bw::GraphicsManager &graphics = bw::GraphicsManager::getInstance();
  const std::vector<bw::Frame> rows = makeRows();
  int variant = 0;
  for (auto _ : state) {
    for (int y = 0; y < ROWS; y++) {
      graphics.drawFrame(bw::Position(0, y), rows[variant * ROWS + y], false,
                         cellColor(y, variant));
    }
    state.PauseTiming();
    graphics.swapBuffers();
    state.ResumeTiming();
    variant = (variant + 1) % VARIANTS;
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
    for (int y = 0; y < ROWS; y++) {
      const sf::Color color = bw::brimwickColorToSFMLColor(cellColor(y, variant));
      for (int x = 0; x < COLUMNS; x++) {
        const bw::Position pixels = graphics.spacesToPixels(bw::Position(x, y));
        const float px = static_cast<float>(pixels.getX());
        const float py = static_cast<float>(pixels.getY());
        sf::RectangleShape rectangle(sf::Vector2f(12.8f, 31.f));
        rectangle.setFillColor(background);
        rectangle.setPosition(px + 1.4f, py + 8.f);
        window.draw(rectangle);
        text.setString(sf::String(cellCharacter(x, y, variant)));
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
  for (int variant = 0; variant < VARIANTS; variant++) drawScreen(variant);
  int variant = 0;
  for (auto _ : state) {
    drawScreen(variant);
    variant = (variant + 1) % VARIANTS;
  }
  state.counters["cells/s"] = benchmark::Counter(static_cast<double>(COLUMNS * ROWS),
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
