#ifndef BW_TEST_WINDOW_PIXELS_H
#define BW_TEST_WINDOW_PIXELS_H

// Reading the window back under the virtual display: the cells a test drew, told apart by
// their background rectangles and by the colour of their glyphs.

#include <gtest/gtest.h>

#include <SFML/Graphics.hpp>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "GraphicsManager.h"
#include "Position.h"
#include "TestObjects.h"

namespace bwtest {

inline bw::GraphicsManager &graphics() { return bw::GraphicsManager::getInstance(); }

/// A started graphics manager, in a temporary folder holding the font and an open log,
/// with its back buffer cleared to black; shut down at the end of the scope.
class GraphicsScope {
 public:
  GraphicsScope() {
    std::filesystem::copy_file(BW_SOURCE_DIR "/bw-font.ttf", bw::FONT_FILE_DEFAULT);
    result = graphics().startUp();
    if (result != 0) {
      std::string log_text;
      for (const std::string &message : logMessages()) log_text += "\n" + message;
      ADD_FAILURE() << "the graphics manager did not start:" << log_text;
      return;
    }
    graphics().getWindow()->clear(sf::Color::Black);
  }
  ~GraphicsScope() { graphics().shutDown(); }
  GraphicsScope(const GraphicsScope &) = delete;
  GraphicsScope &operator=(const GraphicsScope &) = delete;

  int result;

 private:
  ScopedLog log;
};

/// What the back buffer holds once the queued cells are drawn.
inline sf::Image grab() {
  graphics().flush();
  sf::RenderWindow &window = *graphics().getWindow();
  sf::Texture texture;
  texture.create(window.getSize().x, window.getSize().y);
  texture.update(window);
  return texture.copyToImage();
}

/// The top-left pixel of a cell of the window.
inline sf::Vector2u cellOrigin(int x, int y) {
  const bw::Position pixels = graphics().spacesToPixels(bw::Position(x, y));
  return sf::Vector2u(pixels.getX(), pixels.getY());
}

/// One character per cell of a row, from column first to last: '#' where the cell's
/// background rectangle shows `color`, '.' elsewhere. Sampled in the middle of the
/// rectangle below the baseline, where no glyph reaches and no neighbour's rectangle does.
inline std::string backgroundRow(const sf::Image &image, int row, int first, int last,
                                 sf::Color color) {
  std::string text;
  for (int x = first; x <= last; x++) {
    const sf::Vector2u origin = cellOrigin(x, row);
    text += image.getPixel(origin.x + 7, origin.y + 35) == color ? '#' : '.';
  }
  return text;
}

/// How many pixels inside a cell's background rectangle (pixels 1 to 13 across and 8 to
/// 38 down from the cell's corner) have the colour; rows 36 to 38 are left out, where the
/// tallest glyphs of the row below begin. A wide glyph reaches a little past the rectangle.
inline int pixelsOf(const sf::Image &image, bw::Position cell, sf::Color color) {
  const sf::Vector2u origin = cellOrigin(cell.getX(), cell.getY());
  int count = 0;
  for (unsigned y = origin.y + 8; y <= origin.y + 35; y++)
    for (unsigned x = origin.x + 1; x <= origin.x + 13; x++)
      if (image.getPixel(x, y) == color) count++;
  return count;
}

inline std::string str(sf::Color c) {
  std::ostringstream text;
  text << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
  return text.str();
}

/// One drawCh call: the cell of the view, the character, its colour and the background
/// colour set at the time.
struct CellDrawing {
  bw::Position view;
  char ch;
  bw::Color color;
  bw::Color background;
};

/// Draws the cells straight into the window in their order, each on its own as a
/// rectangle shape under a one-character bold text: the picture drawCh must give.
inline void drawCellByCell(const std::vector<CellDrawing> &cells) {
  static sf::Font font;
  static const bool loaded = font.loadFromFile(BW_SOURCE_DIR "/bw-font.ttf");
  ASSERT_TRUE(loaded);
  // The glyphs go into the font's texture first, in the order the manager asks for them:
  // the texture then has the size and layout it has when the manager draws, and glyphs
  // sample it alike (a texture that grows in between may shift a sample by one step).
  for (const CellDrawing &cell : cells) {
    const sf::Uint32 code_point = sf::String(cell.ch)[0];
    if (code_point != ' ' && code_point != '\t' && code_point != '\n' && code_point != '\r')
      font.getGlyph(code_point, 25, true);
  }
  sf::RenderWindow &window = *graphics().getWindow();
  sf::Text glyph("", font, 30);
  const float w = graphics().charWidth();
  const float h = graphics().charHeight();
  for (const CellDrawing &cell : cells) {
    const bw::Position p = graphics().spacesToPixels(cell.view);
    sf::RectangleShape rectangle(sf::Vector2f(w, h - 1));
    rectangle.setFillColor(bw::brimwickColorToSFMLColor(cell.background));
    rectangle.setPosition(static_cast<float>(p.getX()) + w / 2 - 5,
                          static_cast<float>(p.getY()) + h / 2 - 8);
    window.draw(rectangle);
    glyph.setString(cell.ch);
    glyph.setStyle(sf::Text::Bold);
    glyph.setCharacterSize(25);
    glyph.setFillColor(bw::brimwickColorToSFMLColor(cell.color));
    glyph.setPosition(static_cast<float>(p.getX()), static_cast<float>(p.getY()));
    window.draw(glyph);
  }
}

/// Draws one cell on its own at a pixel corner, as a one-character text would but with the
/// glyph's quad placed at whole pixels: a background rectangle the size of the cell, one
/// fixed-space pixel shorter, its corner 5 and 8 fixed-space pixels left of and above the
/// cell's centre, under the bold glyph's quad with a text's one pixel of padding around the
/// glyph and its texture rectangle. cell is the shown cell size, scale the shown pixels per
/// fixed-space pixel and glyph_size the character size.
inline void drawCellAtPixels(sf::RenderTarget &target, const sf::Font &font, sf::Vector2f corner,
                             sf::Vector2f cell, float scale, unsigned glyph_size, char ch,
                             sf::Color color, sf::Color background) {
  sf::RectangleShape rectangle(sf::Vector2f(cell.x, cell.y - scale));
  rectangle.setFillColor(background);
  rectangle.setPosition(corner.x + cell.x / 2 - 5 * scale, corner.y + cell.y / 2 - 8 * scale);
  target.draw(rectangle);
  const sf::Uint32 code_point = sf::String(ch)[0];
  if (code_point == ' ') return;
  const sf::Glyph &glyph = font.getGlyph(code_point, glyph_size, true);
  const float left = corner.x + glyph.bounds.left - 1;
  const float top = corner.y + static_cast<float>(glyph_size) + glyph.bounds.top - 1;
  const float right = left + glyph.bounds.width + 2;
  const float bottom = top + glyph.bounds.height + 2;
  const sf::FloatRect texture(glyph.textureRect);
  const float tex_left = texture.left - 1.f;
  const float tex_top = texture.top - 1.f;
  const float tex_right = tex_left + texture.width + 2;
  const float tex_bottom = tex_top + texture.height + 2;
  const sf::Vertex quad[] = {
      sf::Vertex({left, top}, color, {tex_left, tex_top}),
      sf::Vertex({right, top}, color, {tex_right, tex_top}),
      sf::Vertex({left, bottom}, color, {tex_left, tex_bottom}),
      sf::Vertex({left, bottom}, color, {tex_left, tex_bottom}),
      sf::Vertex({right, top}, color, {tex_right, tex_top}),
      sf::Vertex({right, bottom}, color, {tex_right, tex_bottom}),
  };
  target.draw(quad, 6, sf::Triangles, sf::RenderStates(&font.getTexture(glyph_size)));
}

/// How many pixels of two pictures of one size differ (-1 if their sizes differ); the first
/// few go to `first`. The buffers are compared whole first; only pictures that differ are
/// walked pixel by pixel.
inline int differingPixels(const sf::Image &a, const sf::Image &b, std::string *first = nullptr) {
  if (first != nullptr) first->clear();
  if (a.getSize() != b.getSize()) {
    if (first != nullptr) *first = " the pictures are of different sizes";
    return -1;
  }
  const size_t pixel_count = static_cast<size_t>(a.getSize().x) * a.getSize().y;
  if (std::memcmp(a.getPixelsPtr(), b.getPixelsPtr(), pixel_count * 4) == 0) return 0;
  int differing = 0;
  std::ostringstream text;
  const sf::Uint8 *pixel_a = a.getPixelsPtr();
  const sf::Uint8 *pixel_b = b.getPixelsPtr();
  for (size_t i = 0; i < pixel_count; i++, pixel_a += 4, pixel_b += 4) {
    if (std::memcmp(pixel_a, pixel_b, 4) == 0) continue;
    if (differing++ < 10) {
      const unsigned x = static_cast<unsigned>(i % a.getSize().x);
      const unsigned y = static_cast<unsigned>(i / a.getSize().x);
      text << " (" << x << "," << y << ") " << str(a.getPixel(x, y)) << " vs "
           << str(b.getPixel(x, y));
    }
  }
  if (first != nullptr) *first = text.str();
  return differing;
}

}  // namespace bwtest

#endif
