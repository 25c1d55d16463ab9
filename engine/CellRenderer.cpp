#include "CellRenderer.h"

#include <SFML/OpenGL.hpp>
#include <algorithm>
#include <cmath>

namespace bw {

namespace {

// The background rectangle's corner lies this far left of and above its cell's centre, in
// pixels of the fixed space: under the glyph, which starts at the cell's corner and is
// wider than the cell, from about the top of its capitals down.
const sf::Vector2f BACKGROUND_OFFSET(5.f, 8.f);

// The background rectangle is this many pixels of the fixed space shorter than its cell,
// which leaves a line of the cleared colour between rows.
const float BACKGROUND_SHORTFALL = 1.f;

// A background may begin in the place before its own: its cell's corner is truncated to a
// whole pixel, and the rectangle covers the pixels whose centres it holds.
const int BACKGROUND_LEAD = 1;

// sf::Font keeps an opaque white 2x2 square at the top-left of every glyph page; a patch
// of background samples it so that it shares the glyphs' texture and draw call.
const sf::Vector2f WHITE_TEXEL(1.f, 1.f);

// The glyph padding sf::Text puts around each glyph quad.
const float GLYPH_PADDING = 1.f;

// The parts the glyphs of a frame are drawn in.
const std::size_t GLYPH_PARTS = 4;

// The code point sf::Text would draw for ch (it widens chars with the default locale).
sf::Uint32 codePointOf(char ch) {
  if (static_cast<unsigned char>(ch) < 128) {
    return static_cast<sf::Uint32>(ch);
  }
  return sf::String(ch)[0];
}

// sf::Text draws no glyph for these (it skips carriage returns outright); the cell keeps
// only its background.
bool drawsNoGlyph(sf::Uint32 code_point) {
  return code_point == ' ' || code_point == '\t' || code_point == '\n' || code_point == '\r';
}

// The target pixels whose centres lie in rect (as the rasteriser fills it), cut to the
// target; empty when none of them is in the target.
sf::IntRect coveredPixels(sf::FloatRect rect, sf::Vector2u target_size) {
  const int left = std::max(0, static_cast<int>(std::ceil(rect.left - 0.5f)));
  const int top = std::max(0, static_cast<int>(std::ceil(rect.top - 0.5f)));
  const int right = std::min(static_cast<int>(target_size.x),
                             static_cast<int>(std::ceil(rect.left + rect.width - 0.5f)));
  const int bottom = std::min(static_cast<int>(target_size.y),
                              static_cast<int>(std::ceil(rect.top + rect.height - 0.5f)));
  if (left >= right || top >= bottom) {
    return sf::IntRect();
  }
  return sf::IntRect(left, top, right - left, bottom - top);
}

// Whether any pixel of a glyph quad is in the target.
bool shows(const sf::FloatRect &quad, sf::Vector2u target_size) {
  const sf::Vector2f size(target_size);
  return quad.intersects(sf::FloatRect(0.f, 0.f, size.x, size.y));
}

// Whether all of a quad is in the target.
bool inTarget(const sf::FloatRect &quad, sf::Vector2u target_size) {
  const sf::Vector2f size(target_size);
  return quad.left >= 0.f && quad.top >= 0.f && quad.left + quad.width <= size.x &&
         quad.top + quad.height <= size.y;
}

void appendQuad(sf::VertexArray &vertices, sf::FloatRect rect, sf::Color color) {
  const float right = rect.left + rect.width;
  const float bottom = rect.top + rect.height;
  vertices.append(sf::Vertex({rect.left, rect.top}, color));
  vertices.append(sf::Vertex({right, rect.top}, color));
  vertices.append(sf::Vertex({rect.left, bottom}, color));
  vertices.append(sf::Vertex({rect.left, bottom}, color));
  vertices.append(sf::Vertex({right, rect.top}, color));
  vertices.append(sf::Vertex({right, bottom}, color));
}

void appendQuad(sf::VertexArray &vertices, sf::FloatRect rect, sf::Color color, sf::FloatRect tex) {
  const float right = rect.left + rect.width;
  const float bottom = rect.top + rect.height;
  const float tex_right = tex.left + tex.width;
  const float tex_bottom = tex.top + tex.height;
  vertices.append(sf::Vertex({rect.left, rect.top}, color, {tex.left, tex.top}));
  vertices.append(sf::Vertex({right, rect.top}, color, {tex_right, tex.top}));
  vertices.append(sf::Vertex({rect.left, bottom}, color, {tex.left, tex_bottom}));
  vertices.append(sf::Vertex({rect.left, bottom}, color, {tex.left, tex_bottom}));
  vertices.append(sf::Vertex({right, rect.top}, color, {tex_right, tex.top}));
  vertices.append(sf::Vertex({right, bottom}, color, {tex_right, tex_bottom}));
}

}  // namespace

CellRenderer::CellRenderer(const sf::Font &glyph_font)
    : font(glyph_font),
      columns(0),
      rows(0),
      cell_size(0.f, 0.f),
      scale(1.f),
      backgrounds(sf::Triangles),
      glyphs(sf::Triangles) {}

void CellRenderer::setGrid(int new_columns, int new_rows, sf::Vector2f new_cell_size,
                           float new_scale) {
  columns = new_columns;
  rows = new_rows;
  cell_size = new_cell_size;
  scale = new_scale;
  queue.clear();
}

void CellRenderer::add(Position view_pos, char ch, sf::Color color, sf::Color background,
                       sf::Vector2u target_size) {
  if (view_pos.getX() < -CELL_REACH || view_pos.getX() >= columns + CELL_REACH ||
      view_pos.getY() < -CELL_REACH || view_pos.getY() >= rows + CELL_REACH) {
    return;
  }
  const sf::Vector2f shown = shownCellSize();
  const float px =
      static_cast<float>(static_cast<int>(static_cast<float>(view_pos.getX()) * shown.x));
  const float py =
      static_cast<float>(static_cast<int>(static_cast<float>(view_pos.getY()) * shown.y));

  QueuedCell cell;
  cell.view_pos = view_pos;
  // Opaque background under every character, spaces included.
  cell.background = coveredPixels(sf::FloatRect(px + shown.x / 2 - BACKGROUND_OFFSET.x * scale,
                                                py + shown.y / 2 - BACKGROUND_OFFSET.y * scale,
                                                shown.x, shown.y - BACKGROUND_SHORTFALL * scale),
                                  target_size);
  cell.background_color = background;
  cell.color = color;

  // The glyph quad as a one-character bold sf::Text at (px, py) builds it: baseline at
  // the character size, one pixel of padding around the glyph and its texture rectangle.
  const sf::Uint32 code_point = codePointOf(ch);
  if (!drawsNoGlyph(code_point)) {
    const unsigned int size = glyphSize();
    const sf::Glyph &glyph = font.getGlyph(code_point, size, true);
    cell.glyph = sf::FloatRect(px + glyph.bounds.left - GLYPH_PADDING,
                               py + static_cast<float>(size) + glyph.bounds.top - GLYPH_PADDING,
                               glyph.bounds.width + 2 * GLYPH_PADDING,
                               glyph.bounds.height + 2 * GLYPH_PADDING);
    cell.texture = sf::FloatRect(static_cast<float>(glyph.textureRect.left) - GLYPH_PADDING,
                                 static_cast<float>(glyph.textureRect.top) - GLYPH_PADDING,
                                 static_cast<float>(glyph.textureRect.width) + 2 * GLYPH_PADDING,
                                 static_cast<float>(glyph.textureRect.height) + 2 * GLYPH_PADDING);
  }
  queue.push_back(cell);
}

void CellRenderer::draw(sf::RenderTarget &target) {
  if (queue.empty()) {
    return;
  }
  findLastBackgrounds();
  drawBackgrounds(target);
  drawGlyphs(target);
  queue.clear();
}

void CellRenderer::clear() { queue.clear(); }

bool CellRenderer::empty() const { return queue.empty(); }

unsigned int CellRenderer::glyphSize() const {
  return static_cast<unsigned int>(std::min(cell_size.x, cell_size.y) * scale * 2);
}

sf::Vector2f CellRenderer::shownCellSize() const { return cell_size * scale; }

int CellRenderer::gridIndex(Position view_pos) const {
  const int column = view_pos.getX() + CELL_REACH;
  const int row = view_pos.getY() + CELL_REACH;
  if (column < 0 || column >= columns + 2 * CELL_REACH || row < 0 || row >= rows + 2 * CELL_REACH) {
    return -1;
  }
  return row * (columns + 2 * CELL_REACH) + column;
}

void CellRenderer::findLastBackgrounds() {
  last_background.assign(
      static_cast<std::size_t>(columns + 2 * CELL_REACH) * (rows + 2 * CELL_REACH), -1);
  for (int i = 0; i < static_cast<int>(queue.size()); i++) {
    const int place = gridIndex(queue[i].view_pos);
    if (place >= 0 && queue[i].background.width > 0) {
      last_background[place] = i;
    }
  }
}

void CellRenderer::drawBackgrounds(sf::RenderTarget &target) {
  // Every place of a grid row covers the same pixel rows; the rows of neighbouring grid
  // rows may share a pixel row. Bands of pixel rows covered by the same grid rows are
  // painted one at a time, a run of columns of one colour as one quad.
  const int grid_columns = columns + 2 * CELL_REACH;
  const int grid_rows = rows + 2 * CELL_REACH;
  row_spans.assign(grid_rows, sf::Vector2i(0, 0));
  band_edges.clear();
  for (int row = 0; row < grid_rows; row++) {
    for (int column = 0; column < grid_columns; column++) {
      const int last = last_background[row * grid_columns + column];
      if (last >= 0) {
        const sf::IntRect &background = queue[last].background;
        row_spans[row] = sf::Vector2i(background.top, background.top + background.height);
        band_edges.push_back(row_spans[row].x);
        band_edges.push_back(row_spans[row].y);
        break;
      }
    }
  }
  std::sort(band_edges.begin(), band_edges.end());
  band_edges.erase(std::unique(band_edges.begin(), band_edges.end()), band_edges.end());

  const int target_width = static_cast<int>(target.getSize().x);
  backgrounds.clear();
  for (std::size_t band = 0; band + 1 < band_edges.size(); band++) {
    const int top = band_edges[band];
    const int bottom = band_edges[band + 1];
    column_owner.assign(target_width, -1);
    bool covered = false;
    for (int row = 0; row < grid_rows; row++) {
      if (row_spans[row].x > top || row_spans[row].y < bottom) {
        continue;
      }
      for (int column = 0; column < grid_columns; column++) {
        const int last = last_background[row * grid_columns + column];
        if (last < 0) {
          continue;
        }
        const sf::IntRect &background = queue[last].background;
        for (int x = background.left; x < background.left + background.width; x++) {
          column_owner[x] = std::max(column_owner[x], last);
        }
        covered = true;
      }
    }
    if (!covered) {
      continue;
    }
    int x = 0;
    while (x < target_width) {
      if (column_owner[x] < 0) {
        x++;
        continue;
      }
      const sf::Color color = queue[column_owner[x]].background_color;
      int end = x + 1;
      while (end < target_width && column_owner[end] >= 0 &&
             queue[column_owner[end]].background_color == color) {
        end++;
      }
      appendQuad(backgrounds,
                 sf::FloatRect(static_cast<float>(x), static_cast<float>(top),
                               static_cast<float>(end - x), static_cast<float>(bottom - top)),
                 color);
      x = end;
    }
  }
  target.draw(backgrounds, sf::RenderStates(sf::BlendNone));
}

void CellRenderer::drawGlyphs(sf::RenderTarget &target) {
  const sf::Vector2u target_size = target.getSize();
  patches.clear();
  for (int i = 0; i < static_cast<int>(queue.size()); i++) {
    if (shows(queue[i].glyph, target_size)) {
      findPatches(i);
    }
  }
  std::stable_sort(patches.begin(), patches.end(),
                   [](const Patch &a, const Patch &b) { return a.index < b.index; });
  // In queue order, a cell's patches of background before its glyph, as it was drawn.
  // The quads that reach past the target go in draw calls of their own: the driver sends
  // every triangle of a call through its slow clipping path as soon as one needs clipping.
  glyphs.clear();
  glyph_call_ends.clear();
  bool call_reaches_out = false;
  std::size_t next_patch = 0;
  for (int i = 0; i < static_cast<int>(queue.size()); i++) {
    for (; next_patch < patches.size() && patches[next_patch].index == i; next_patch++) {
      if (call_reaches_out) {
        glyph_call_ends.push_back(glyphs.getVertexCount());
        call_reaches_out = false;
      }
      appendQuad(glyphs, patches[next_patch].rect, queue[i].background_color,
                 sf::FloatRect(WHITE_TEXEL, {0.f, 0.f}));
    }
    if (shows(queue[i].glyph, target_size)) {
      const bool reaches_out = !inTarget(queue[i].glyph, target_size);
      if (reaches_out != call_reaches_out && glyphs.getVertexCount() > 0) {
        glyph_call_ends.push_back(glyphs.getVertexCount());
      }
      call_reaches_out = reaches_out;
      appendQuad(glyphs, queue[i].glyph, queue[i].color, queue[i].texture);
    }
  }
  glyph_call_ends.push_back(glyphs.getVertexCount());
  // Sent on in a few parts: the rasteriser fills the target with one part while the next
  // is being prepared.
  const sf::RenderStates states(&font.getTexture(glyphSize()));
  const std::size_t part = glyphs.getVertexCount() / GLYPH_PARTS + 1;
  std::size_t start = 0;
  std::size_t sent = 0;
  for (const std::size_t end : glyph_call_ends) {
    if (end > start) {
      target.draw(&glyphs[start], end - start, sf::Triangles, states);
    }
    start = end;
    if (start - sent >= part) {
      glFlush();
      sent = start;
    }
  }
}

void CellRenderer::findPatches(int index) {
  const sf::FloatRect &quad = queue[index].glyph;
  // The places whose backgrounds may overlap the quad: a background reaches at most
  // CELL_REACH places after its own and BACKGROUND_LEAD before it.
  const sf::Vector2f shown = shownCellSize();
  const int first_column = static_cast<int>(std::floor(quad.left / shown.x)) - CELL_REACH;
  const int last_column =
      static_cast<int>(std::floor((quad.left + quad.width) / shown.x)) + BACKGROUND_LEAD;
  const int first_row = static_cast<int>(std::floor(quad.top / shown.y)) - CELL_REACH;
  const int last_row =
      static_cast<int>(std::floor((quad.top + quad.height) / shown.y)) + BACKGROUND_LEAD;
  for (int row = first_row; row <= last_row; row++) {
    for (int column = first_column; column <= last_column; column++) {
      const int place = gridIndex(Position(column, row));
      if (place < 0 || last_background[place] <= index) {
        continue;
      }
      sf::FloatRect patch;
      if (sf::FloatRect(queue[last_background[place]].background).intersects(quad, patch)) {
        patches.push_back(Patch{last_background[place], patch});
      }
    }
  }
}

}  // namespace bw
