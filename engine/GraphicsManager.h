#ifndef BW_GRAPHICS_MANAGER_H
#define BW_GRAPHICS_MANAGER_H

#include <SFML/Graphics.hpp>
#include <string>
#include <vector>

#include "Color.h"
#include "GameSetup.h"
#include "Manager.h"
#include "Position.h"

namespace bw {

class Frame;

enum Justification : int {
  LEFT,
  CENTER,
  RIGHT,
};

/// The window size for a usable screen area: the full size when it fits, else the largest
/// 4:3 size that does (never below 4 x 3 pixels).
sf::Vector2u fittedWindowSize(int usable_width, int usable_height, int full_width, int full_height);

/// Owns the window and draws coloured characters on a grid of opaque cells. Cells are
/// queued and reach the window at a flush in two passes: first the backgrounds that end
/// up on top, merged into runs of one colour, then the glyphs in order, with patches of
/// background where a later cell covers an earlier glyph. The picture is the one that
/// drawing cell after cell gives.
/// Callers work in a fixed pixel space of horizontal_pixels x vertical_pixels; a smaller
/// window is scaled to at the boundary, with glyphs rasterised at the size they show.
class GraphicsManager : public Manager {
 public:
  /// The one graphics manager of the program.
  static GraphicsManager &getInstance();
  ~GraphicsManager() override;

  /// Opens the window and loads the font; -1 when either fails. Headless, it opens nothing.
  int startUp() override;
  /// Closes the window.
  void shutDown() override;

  /// Draws ch in the cell at world_pos over the background colour.
  int drawCh(Position world_pos, char ch, Color color);
  /// Draws str from world_pos, justified about it; -1 when a character cannot be drawn.
  int drawString(Position world_pos, std::string str, Justification justification, Color color);
  /// Draws the frame with its top-left cell at world_pos (centred: moved by half its size).
  int drawFrame(Position world_pos, const Frame &frame, bool centered, Color color);
  /// Draws the queued cells into the window and waits until they are drawn, so that
  /// showing the frame later costs only the showing (swapBuffers flushes first).
  int flush();
  /// Shows the frame and clears the window to the background colour.
  int swapBuffers();

  /// Headless (set before start-up), there is no window: drawing and showing do nothing,
  /// and the cell grid is the full size.
  void setHeadless(bool headless);
  /// Whether there is no window.
  bool isHeadless() const;

  /// The colour of blank cells and of the window behind them.
  void setBackgroundColor(Color color);
  /// The colour of blank cells.
  Color getBackgroundColor() const;
  /// Cells across the grid: 160.
  int getHorizontal() const;
  /// Cells down the grid: 48.
  int getVertical() const;
  /// Pixels across the drawing space: 2048.
  int getHorizontalPixels() const;
  /// Pixels down the drawing space: 1536.
  int getVerticalPixels() const;
  /// The window; null before start-up and when headless.
  sf::RenderWindow *getWindow() const;
  /// A cell's width in drawing-space pixels.
  float charWidth() const;
  /// A cell's height in drawing-space pixels.
  float charHeight() const;
  /// The drawing-space pixel of a cell's top-left corner.
  Position spacesToPixels(Position spaces) const;
  /// The cell holding a drawing-space pixel.
  Position pixelsToSpaces(Position pixels) const;
  /// A point of the window, in its own pixels, as a point of the fixed pixel space.
  Position windowToPixels(Position window_pixels) const;

 private:
  GraphicsManager();
  /// The glyph character size: twice the smaller shown cell dimension, truncated.
  unsigned int glyphSize() const;
  /// Follows the window's size: the scale of the fixed pixel space and the window's view.
  void fitViewToWindow();

  /// A cell waiting for the next flush, in window pixels.
  struct QueuedCell {
    Position view_pos;
    /// The pixels its background rectangle covers; empty when none of them is in the window.
    sf::IntRect background;
    sf::Color background_color;
    /// The glyph's quad and its texture rectangle; zero-sized for a cell without a glyph.
    sf::FloatRect glyph;
    sf::FloatRect texture;
    sf::Color color;
  };

  /// Index into last_background of a cell of the view, or -1 when the cell's background
  /// cannot reach into the window.
  int gridIndex(Position view_pos) const;
  /// Fills last_background from the queue: the last queued cell of each place.
  void findLastBackgrounds();
  /// Draws the backgrounds that end up on top, as runs of one colour.
  void drawBackgrounds();
  /// Draws the glyphs in queue order, each cell's glyph after the patches of its
  /// background that cover glyphs queued before it.
  void drawGlyphs();
  /// Whether any pixel of a glyph quad is in the window.
  bool shows(const sf::FloatRect &quad) const;
  /// Whether all of a quad is in the window.
  bool inWindow(const sf::FloatRect &quad) const;
  /// Adds the patches of the last backgrounds of places that cover the glyph of a cell
  /// queued before them.
  void findPatches(int index);

  sf::Font font;
  sf::RenderWindow *window;
  bool headless;
  int horizontal_pixels;
  int vertical_pixels;
  int horizontal;
  int vertical;
  Color background_color;
  std::vector<QueuedCell> queue;
  /// Per place of the grid (the view and a margin): the queue index of its last cell, or -1.
  std::vector<int> last_background;
  /// Per grid row: the pixel rows its backgrounds cover, from x up to y (none when equal).
  std::vector<sf::Vector2i> row_spans;
  /// The pixel rows where the set of grid rows covering a pixel row changes.
  std::vector<int> band_edges;
  /// Per pixel column of a band of rows: the queue index of the background on top, or -1.
  std::vector<int> column_owner;
  /// A background drawn again over the part of an earlier glyph that it covers.
  struct Patch {
    int index;  ///< the queued cell whose background it is
    sf::FloatRect rect;
  };
  /// Scratch list reused from flush to flush.
  std::vector<Patch> patches;
  sf::VertexArray backgrounds;
  sf::VertexArray glyphs;
  /// Where each draw call of the glyphs ends, as an index into glyphs.
  std::vector<size_t> glyph_call_ends;
  /// Window pixels per pixel of the fixed space: 1 at the full size.
  float window_scale;
};

/// The SFML colour of an engine colour; white for any value outside the enumeration.
sf::Color brimwickColorToSFMLColor(Color color);

}  // namespace bw

#endif
