#include <gtest/gtest.h>

#include <SFML/Graphics.hpp>
#include <string>
#include <vector>

#include "CellRenderer.h"
#include "WindowPixels.h"

// The window tests compare batched and cell-by-cell drawing at the full size only. Here
// the renderer draws into a texture the size of smaller windows, where cells are a
// fraction of a pixel off the pixel grid and glyphs are rasterised smaller, and cells far
// beyond the edges are given too.

namespace {

const int COLUMNS = 160;
const int ROWS = 48;
const sf::Vector2f CELL_SIZE(12.8f, 32.f);

struct Cell {
  bw::Position view;
  char ch;
  sf::Color color;
  sf::Color background;
};

/// Blocks of cells over each other from every side and well past every edge.
std::vector<Cell> overlappingBlocks() {
  const std::string glyphs = "WMmw@#%&QOgjpqy|/\\_[]{}()<>=+*~^`',.;:!?AbcXYZ0123456789 ";
  const sf::Color colors[] = {sf::Color::Black,  sf::Color::Red,  sf::Color::Green,
                              sf::Color::Yellow, sf::Color::Blue, sf::Color::Magenta,
                              sf::Color::Cyan,   sf::Color::White};
  unsigned seed = 4321;
  const auto next = [&seed](unsigned range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % range);
  };
  std::vector<Cell> cells;
  for (int block = 0; block < 80; block++) {
    const int left = next(COLUMNS + 40) - 20;
    const int top = next(ROWS + 20) - 10;
    const int width = 1 + next(12);
    const int height = 1 + next(5);
    const sf::Color color = colors[next(8)];
    const sf::Color background = colors[next(8)];
    for (int row = 0; row < height; row++)
      for (int column = 0; column < width; column++)
        cells.push_back({bw::Position(left + column, top + row), glyphs[next(glyphs.size())], color,
                         background});
  }
  return cells;
}

/// Draws each cell on its own, as the renderer's contract states, at its corner's whole pixels.
void drawCellByCell(sf::RenderTarget &target, const sf::Font &font, const std::vector<Cell> &cells,
                    float scale) {
  const sf::Vector2f shown = CELL_SIZE * scale;
  const unsigned size = static_cast<unsigned>(CELL_SIZE.x * scale * 2);
  for (const Cell &cell : cells) {
    const sf::Vector2f corner(
        static_cast<float>(static_cast<int>(static_cast<float>(cell.view.getX()) * shown.x)),
        static_cast<float>(static_cast<int>(static_cast<float>(cell.view.getY()) * shown.y)));
    bwtest::drawCellAtPixels(target, font, corner, shown, scale, size, cell.ch, cell.color,
                             cell.background);
  }
}

}  // namespace

TEST(CellRenderer, CellsInSmallerWindowsLookExactlyLikeCellByCellDrawing) {
  sf::Font font;
  ASSERT_TRUE(font.loadFromFile(BW_SOURCE_DIR "/bw-font.ttf"));
  const std::vector<Cell> cells = overlappingBlocks();
  // The window sizes on screens of 1366 x 768, 1280 x 1024 and 1920 x 1080. (At half the
  // full size, the backgrounds' lower edges fall on pixel centres, where the rasteriser's
  // rounding alone decides whether cell-by-cell drawing covers that row.)
  for (const sf::Vector2u size :
       {sf::Vector2u(968, 726), sf::Vector2u(1280, 960), sf::Vector2u(1384, 1038)}) {
    SCOPED_TRACE(std::to_string(size.x) + " x " + std::to_string(size.y));
    const float scale = static_cast<float>(size.x) / 2048.f;
    sf::RenderTexture batched;
    sf::RenderTexture single;
    ASSERT_TRUE(batched.create(size.x, size.y));
    ASSERT_TRUE(single.create(size.x, size.y));

    bw::CellRenderer renderer(font);
    renderer.setGrid(COLUMNS, ROWS, CELL_SIZE, scale);
    for (const Cell &cell : cells)
      renderer.add(cell.view, cell.ch, cell.color, cell.background, size);
    batched.clear(sf::Color::Black);
    renderer.draw(batched);
    EXPECT_TRUE(renderer.empty());
    batched.display();

    single.clear(sf::Color::Black);
    drawCellByCell(single, font, cells, scale);
    single.display();

    const sf::Image batched_image = batched.getTexture().copyToImage();
    std::string first;
    EXPECT_EQ(bwtest::differingPixels(batched_image, single.getTexture().copyToImage(), &first), 0)
        << "first differing pixels:" << first;
    // The comparison is not empty: cells did draw.
    int drawn = 0;
    for (unsigned y = 0; y < size.y; y += 7)
      for (unsigned x = 0; x < size.x; x += 7)
        if (batched_image.getPixel(x, y) != sf::Color::Black) drawn++;
    EXPECT_GT(drawn, 1000);
  }
}
