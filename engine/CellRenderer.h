#ifndef BW_CELL_RENDERER_H
#define BW_CELL_RENDERER_H

#include <SFML/Graphics.hpp>
#include <cstddef>
#include <vector>

#include "Position.h"

namespace bw {

/// Draws a grid of opaque character cells into a render target in a few draw calls, with
/// the picture that drawing cell after cell gives (each a background rectangle under a
/// one-character bold text). Cells are queued and reach the target at draw in two passes:
/// first the backgrounds that end up on top, merged into runs of one colour, then the
/// glyphs in order, with patches of background where a later cell covers an earlier glyph.
/// It owns the queue and its scratch space; the font belongs to the caller.
class CellRenderer {
 public:
  /// How many places beyond each edge of the view a cell can still put pixels into the
  /// target: its background and its glyph (no wider than its size, two cells) reach into
  /// the places next to its own, and the rounding to whole pixels may carry them one further.
  static constexpr int CELL_REACH = 2;

  /// A renderer that draws its glyphs in font, which must outlive it.
  explicit CellRenderer(const sf::Font &font);

  /// The grid: columns x rows cells of the view, each cell_size pixels of the fixed pixel
  /// space, shown at scale target pixels per pixel of that space. Empties the queue.
  void setGrid(int columns, int rows, sf::Vector2f cell_size, float scale);
  /// Queues ch in color over background in a cell of the view, for a target of target_size
  /// pixels. A cell beyond the reach of the view is left out, which also keeps the pixel
  /// arithmetic of far positions in range.
  void add(Position view_pos, char ch, sf::Color color, sf::Color background,
           sf::Vector2u target_size);
  /// Draws the queued cells into target and empties the queue.
  void draw(sf::RenderTarget &target);
  /// Empties the queue without drawing.
  void clear();
  /// Whether no cell is queued.
  bool empty() const;

 private:
  /// A cell waiting to be drawn, in target pixels.
  struct QueuedCell {
    Position view_pos;
    /// The pixels its background rectangle covers; empty when none of them is in the target.
    sf::IntRect background;
    sf::Color background_color;
    /// The glyph's quad and its texture rectangle; zero-sized for a cell without a glyph.
    sf::FloatRect glyph;
    sf::FloatRect texture;
    sf::Color color;
  };
  /// A background drawn again over the part of an earlier glyph that it covers.
  struct Patch {
    int index;  ///< the queued cell whose background it is
    sf::FloatRect rect;
  };

  /// The glyph character size: twice the smaller shown cell dimension, truncated.
  unsigned int glyphSize() const;
  /// A cell's size in target pixels.
  sf::Vector2f shownCellSize() const;
  /// Index into last_background of a cell of the view, or -1 when the cell's background
  /// cannot reach into the target.
  int gridIndex(Position view_pos) const;
  /// Fills last_background from the queue: the last queued cell of each place.
  void findLastBackgrounds();
  /// Draws the backgrounds that end up on top, as runs of one colour.
  void drawBackgrounds(sf::RenderTarget &target);
  /// Draws the glyphs in queue order, each cell's glyph after the patches of its
  /// background that cover glyphs queued before it.
  void drawGlyphs(sf::RenderTarget &target);
  /// Adds the patches of the last backgrounds of places that cover the glyph of a cell
  /// queued before them.
  void findPatches(int index);

  const sf::Font &font;
  int columns;
  int rows;
  /// In pixels of the fixed space.
  sf::Vector2f cell_size;
  /// Target pixels per pixel of the fixed space.
  float scale;
  std::vector<QueuedCell> queue;

  // Scratch space, reused from draw to draw.
  /// Per place of the grid (the view and a margin): the queue index of its last cell, or -1.
  std::vector<int> last_background;
  /// Per grid row: the pixel rows its backgrounds cover, from x up to y (none when equal).
  std::vector<sf::Vector2i> row_spans;
  /// The pixel rows where the set of grid rows covering a pixel row changes.
  std::vector<int> band_edges;
  /// Per pixel column of a band of rows: the queue index of the background on top, or -1.
  std::vector<int> column_owner;
  std::vector<Patch> patches;
  sf::VertexArray backgrounds;
  sf::VertexArray glyphs;
  /// Where each draw call of the glyphs ends, as an index into glyphs.
  std::vector<std::size_t> glyph_call_ends;
};

}  // namespace bw

#endif
