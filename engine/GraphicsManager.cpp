#include "GraphicsManager.h"

#include <SFML/OpenGL.hpp>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

#include "Frame.h"
#include "LogManager.h"
#include "ResourceManager.h"
#include "utility.h"

// Last: Xlib's macros (None, Status, Bool) would clash with names in other headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace bw {

namespace {

// sf::Font keeps an opaque white 2x2 square at the top-left of every glyph page; a patch
// of background samples it so that it shares the glyphs' texture and draw call.
const sf::Vector2f WHITE_TEXEL(1.f, 1.f);

// The glyph padding sf::Text puts around each glyph quad.
const float GLYPH_PADDING = 1.f;

// The parts the glyphs of a frame are drawn in.
const size_t GLYPH_PARTS = 4;

// A cell further than this many cells outside the view reaches none of the window's pixels.
const int CELL_REACH = 16;

// Places of the grid kept beyond each edge of the view: the backgrounds of cells one
// place outside it still reach into the window.
const int GRID_MARGIN = 2;

// Creating a window on a machine without a display aborts the process inside SFML, so
// the display is tried first. A server that is resetting (it does so whenever its last
// client leaves) turns connections away for a moment, so a refusal is retried a few times.
Display *openDisplay() {
  const int attempts = 5;
  for (int attempt = 0; attempt < attempts; attempt++) {
    Display *display = XOpenDisplay(nullptr);
    if (display != nullptr) {
      return display;
    }
    sf::sleep(sf::milliseconds(20));
  }
  return nullptr;
}

// Room left for the title bar that a window manager adds above the window.
const int TITLE_BAR_ALLOWANCE = 40;

// The part of the screen a window may take.
struct UsableArea {
  int x;
  int y;
  int width;
  int height;
};

// The work area the window manager publishes (the screen without its panels), less room
// for the title bar; the whole screen when there is no window manager, hence no title bar.
UsableArea usableArea(Display *display) {
  const int screen = DefaultScreen(display);
  UsableArea area{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
  const Atom work_area = XInternAtom(display, "_NET_WORKAREA", True);
  if (work_area == 0) {
    return area;
  }
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char *data = nullptr;
  const int status =
      XGetWindowProperty(display, RootWindow(display, screen), work_area, 0, 4, False, XA_CARDINAL,
                         &type, &format, &count, &remaining, &data);
  if (status == Success && data != nullptr && format == 32 && count >= 4) {
    // Xlib hands 32-bit properties over as longs.
    const long *values = reinterpret_cast<const long *>(data);
    if (values[2] > TITLE_BAR_ALLOWANCE && values[3] > TITLE_BAR_ALLOWANCE) {
      area = UsableArea{static_cast<int>(values[0]), static_cast<int>(values[1]),
                        static_cast<int>(values[2]),
                        static_cast<int>(values[3]) - TITLE_BAR_ALLOWANCE};
    }
  }
  if (data != nullptr) {
    XFree(data);
  }
  return area;
}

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

// The window pixels whose centres lie in rect (as the rasteriser fills it), cut to the
// window; empty when none of them is in the window.
sf::IntRect coveredPixels(sf::FloatRect rect, sf::Vector2u window_size) {
  const int left = std::max(0, static_cast<int>(std::ceil(rect.left - 0.5f)));
  const int top = std::max(0, static_cast<int>(std::ceil(rect.top - 0.5f)));
  const int right = std::min(static_cast<int>(window_size.x),
                             static_cast<int>(std::ceil(rect.left + rect.width - 0.5f)));
  const int bottom = std::min(static_cast<int>(window_size.y),
                              static_cast<int>(std::ceil(rect.top + rect.height - 0.5f)));
  if (left >= right || top >= bottom) {
    return sf::IntRect();
  }
  return sf::IntRect(left, top, right - left, bottom - top);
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

sf::Vector2u fittedWindowSize(int usable_width, int usable_height, int full_width,
                              int full_height) {
  if (usable_width >= full_width && usable_height >= full_height) {
    return sf::Vector2u(full_width, full_height);
  }
  // Whole steps of the full size's smallest ratio (4 x 3 for 2048 x 1536) keep the shape exact.
  const int step = std::gcd(full_width, full_height);
  const int unit_width = full_width / step;
  const int unit_height = full_height / step;
  const int units = std::max(1, std::min(usable_width / unit_width, usable_height / unit_height));
  return sf::Vector2u(units * unit_width, units * unit_height);
}

sf::Color brimwickColorToSFMLColor(Color color) {
  switch (color) {
    case BLACK:
      return sf::Color::Black;
    case RED:
      return sf::Color::Red;
    case GREEN:
      return sf::Color::Green;
    case YELLOW:
      return sf::Color::Yellow;
    case BLUE:
      return sf::Color::Blue;
    case MAGENTA:
      return sf::Color::Magenta;
    case CYAN:
      return sf::Color::Cyan;
    case WHITE:
      return sf::Color::White;
  }
  return sf::Color::White;
}

GraphicsManager::GraphicsManager()
    : window(nullptr),
      headless(false),
      horizontal_pixels(2048),
      vertical_pixels(1536),
      horizontal(160),
      vertical(48),
      background_color(BLACK),
      backgrounds(sf::Triangles),
      glyphs(sf::Triangles),
      window_scale(1.f) {
  setType("GraphicsManager");
}

GraphicsManager::~GraphicsManager() { shutDown(); }

GraphicsManager &GraphicsManager::getInstance() {
  static GraphicsManager graphics_manager;
  return graphics_manager;
}

int GraphicsManager::startUp() {
  if (window != nullptr) {
    return 0;
  }
  LogManager &log_manager = LogManager::getInstance();
  if (headless) {
    log_manager.writeLog("GraphicsManager started without a window");
    return Manager::startUp();
  }
  Display *display = openDisplay();
  if (display == nullptr) {
    log_manager.writeLog("GraphicsManager failed to start: SFML window didn't initialize.");
    return -1;
  }
  const UsableArea area = usableArea(display);
  const sf::Vector2u size =
      fittedWindowSize(area.width, area.height, horizontal_pixels, vertical_pixels);
  // The close button lets the window manager ask the game to end; the window keeps its size.
  window = new sf::RenderWindow(sf::VideoMode(size.x, size.y, 32), WINDOW_TITLE_DEFAULT,
                                sf::Style::Titlebar | sf::Style::Close);
  // Closed only now: had it been the server's last client, the server would reset and
  // could refuse SFML's own connection.
  XCloseDisplay(display);
  // At the top of the usable area, centred across it, so that all of the window shows.
  const int left = area.x + std::max(0, (area.width - static_cast<int>(size.x)) / 2);
  window->setPosition(sf::Vector2i(left, area.y));
  if (size.x != static_cast<unsigned int>(horizontal_pixels)) {
    log_manager.writeLog("GraphicsManager: the screen is small; the window is %u x %u pixels",
                         size.x, size.y);
  }
  fitViewToWindow();
  window->setMouseCursorVisible(false);
  window->setVerticalSyncEnabled(true);
  if (!font.loadFromFile(ResourceManager::getInstance().dataPath(FONT_FILE_DEFAULT))) {
    log_manager.writeLog("Font failed to load!");
    window->close();
    delete window;
    window = nullptr;
    return -1;
  }
  queue.clear();
  log_manager.writeLog("GraphicsManager started successfully");
  return Manager::startUp();
}

void GraphicsManager::setHeadless(bool new_headless) { headless = new_headless; }

bool GraphicsManager::isHeadless() const { return headless; }

void GraphicsManager::shutDown() {
  queue.clear();
  window_scale = 1.f;
  if (window != nullptr) {
    window->close();
    delete window;
    window = nullptr;
  }
  Manager::shutDown();
}

int GraphicsManager::drawCh(Position world_pos, char ch, Color color) {
  if (window == nullptr) {
    if (headless) return 0;
    LogManager::getInstance().writeLog("Called GraphicsManager::drawCh without a window!");
    return -1;
  }
  const Position view_pos = worldToView(world_pos);
  if (view_pos.getX() < -CELL_REACH || view_pos.getX() > horizontal + CELL_REACH ||
      view_pos.getY() < -CELL_REACH || view_pos.getY() > vertical + CELL_REACH) {
    return 0;
  }
  // Window pixels: the fixed pixel space scaled to the window (the same at the full size).
  const float cell_width = charWidth() * window_scale;
  const float cell_height = charHeight() * window_scale;
  const float px =
      static_cast<float>(static_cast<int>(static_cast<float>(view_pos.getX()) * cell_width));
  const float py =
      static_cast<float>(static_cast<int>(static_cast<float>(view_pos.getY()) * cell_height));

  QueuedCell cell;
  cell.view_pos = view_pos;
  // Opaque background under every character, spaces included.
  cell.background = coveredPixels(
      sf::FloatRect(px + cell_width / 2 - 5 * window_scale, py + cell_height / 2 - 8 * window_scale,
                    cell_width, cell_height - window_scale),
      window->getSize());
  cell.background_color = brimwickColorToSFMLColor(background_color);
  cell.color = brimwickColorToSFMLColor(color);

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
  return 0;
}

int GraphicsManager::drawString(Position world_pos, std::string str, Justification justification,
                                Color color) {
  const int length = static_cast<int>(str.size());
  int start_x = world_pos.getX();
  if (justification == CENTER) {
    start_x -= length / 2;
  } else if (justification == RIGHT) {
    start_x -= length;
  }
  for (int i = 0; i < length; i++) {
    if (drawCh(Position(start_x + i, world_pos.getY()), str[i], color) != 0) {
      return -1;
    }
  }
  return 0;
}

int GraphicsManager::drawFrame(Position world_pos, const Frame &frame, bool centered, Color color) {
  const std::string &str = frame.getString();
  if (str.empty()) {
    return -1;
  }
  const int width = frame.getWidth();
  const int height = frame.getHeight();
  int64_t start_x = world_pos.getX();
  int64_t start_y = world_pos.getY();
  if (centered) {
    start_x += width / 2;
    start_y += height / 2;
  }
  if (window == nullptr) {
    // As drawing goes, the first cell is refused and ends the frame.
    if (width <= 0 || height <= 0) {
      return 0;
    }
    return drawCh(Position(clampToInt(start_x), clampToInt(start_y)), str[0], color);
  }

  // Only the cells that can show are drawn: a cell's background reaches into the row
  // below it and a glyph may lean past its column, so one cell beyond each edge of the
  // window still counts.
  const Position view_corner = viewToWorld(Position(0, 0));
  const int64_t view_x = view_corner.getX();
  const int64_t view_y = view_corner.getY();
  const int64_t first_x = std::max<int64_t>(0, view_x - 1 - start_x);
  const int64_t last_x = std::min<int64_t>(width - 1, view_x + horizontal - start_x);
  const int64_t first_y = std::max<int64_t>(0, view_y - 1 - start_y);
  const int64_t last_y = std::min<int64_t>(height - 1, view_y + vertical - start_y);

  // A frame whose string is shorter than its cells is drawn with spaces past its end.
  const std::size_t length = str.size();
  for (int64_t y = first_y; y <= last_y; y++) {
    for (int64_t x = first_x; x <= last_x; x++) {
      const std::size_t index = static_cast<std::size_t>(y * width + x);
      const char ch = index < length ? str[index] : ' ';
      const Position cell(clampToInt(start_x + x), clampToInt(start_y + y));
      if (drawCh(cell, ch, color) != 0) {
        return -1;
      }
    }
  }
  return 0;
}

int GraphicsManager::flush() {
  if (window == nullptr) {
    if (headless) return 0;
    LogManager::getInstance().writeLog("Called GraphicsManager::flush without a window!");
    return -1;
  }
  if (queue.empty()) {
    return 0;
  }
  findLastBackgrounds();
  drawBackgrounds();
  drawGlyphs();
  queue.clear();
  // The rasteriser may still be working on the frame; it is done when this returns.
  glFinish();
  return 0;
}

int GraphicsManager::gridIndex(Position view_pos) const {
  const int column = view_pos.getX() + GRID_MARGIN;
  const int row = view_pos.getY() + GRID_MARGIN;
  const int columns = horizontal + 2 * GRID_MARGIN;
  const int rows = vertical + 2 * GRID_MARGIN;
  if (column < 0 || column >= columns || row < 0 || row >= rows) {
    return -1;
  }
  return row * columns + column;
}

void GraphicsManager::findLastBackgrounds() {
  last_background.assign(
      static_cast<std::size_t>(horizontal + 2 * GRID_MARGIN) * (vertical + 2 * GRID_MARGIN), -1);
  for (int i = 0; i < static_cast<int>(queue.size()); i++) {
    const int place = gridIndex(queue[i].view_pos);
    if (place >= 0 && queue[i].background.width > 0) {
      last_background[place] = i;
    }
  }
}

void GraphicsManager::drawBackgrounds() {
  // Every place of a grid row covers the same pixel rows; the rows of neighbouring grid
  // rows may share a pixel row. Bands of pixel rows covered by the same grid rows are
  // painted one at a time, a run of columns of one colour as one quad.
  const int columns = horizontal + 2 * GRID_MARGIN;
  const int rows = vertical + 2 * GRID_MARGIN;
  row_spans.assign(rows, sf::Vector2i(0, 0));
  band_edges.clear();
  for (int row = 0; row < rows; row++) {
    for (int column = 0; column < columns; column++) {
      const int last = last_background[row * columns + column];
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

  const int window_width = static_cast<int>(window->getSize().x);
  backgrounds.clear();
  for (size_t band = 0; band + 1 < band_edges.size(); band++) {
    const int top = band_edges[band];
    const int bottom = band_edges[band + 1];
    column_owner.assign(window_width, -1);
    bool covered = false;
    for (int row = 0; row < rows; row++) {
      if (row_spans[row].x > top || row_spans[row].y < bottom) {
        continue;
      }
      for (int column = 0; column < columns; column++) {
        const int last = last_background[row * columns + column];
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
    while (x < window_width) {
      if (column_owner[x] < 0) {
        x++;
        continue;
      }
      const sf::Color color = queue[column_owner[x]].background_color;
      int end = x + 1;
      while (end < window_width && column_owner[end] >= 0 &&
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
  window->draw(backgrounds, sf::RenderStates(sf::BlendNone));
}

void GraphicsManager::drawGlyphs() {
  patches.clear();
  for (int i = 0; i < static_cast<int>(queue.size()); i++) {
    if (shows(queue[i].glyph)) {
      findPatches(i);
    }
  }
  std::stable_sort(patches.begin(), patches.end(),
                   [](const Patch &a, const Patch &b) { return a.index < b.index; });
  // In queue order, a cell's patches of background before its glyph, as it was drawn.
  // The quads that reach past the window go in draw calls of their own: the driver sends
  // every triangle of a call through its slow clipping path as soon as one needs clipping.
  glyphs.clear();
  glyph_call_ends.clear();
  bool call_reaches_out = false;
  size_t next_patch = 0;
  for (int i = 0; i < static_cast<int>(queue.size()); i++) {
    for (; next_patch < patches.size() && patches[next_patch].index == i; next_patch++) {
      if (call_reaches_out) {
        glyph_call_ends.push_back(glyphs.getVertexCount());
        call_reaches_out = false;
      }
      appendQuad(glyphs, patches[next_patch].rect, queue[i].background_color,
                 sf::FloatRect(WHITE_TEXEL, {0.f, 0.f}));
    }
    if (shows(queue[i].glyph)) {
      const bool reaches_out = !inWindow(queue[i].glyph);
      if (reaches_out != call_reaches_out && glyphs.getVertexCount() > 0) {
        glyph_call_ends.push_back(glyphs.getVertexCount());
      }
      call_reaches_out = reaches_out;
      appendQuad(glyphs, queue[i].glyph, queue[i].color, queue[i].texture);
    }
  }
  glyph_call_ends.push_back(glyphs.getVertexCount());
  // Sent on in a few parts: the rasteriser fills the window with one part while the next
  // is being prepared.
  const sf::RenderStates states(&font.getTexture(glyphSize()));
  const size_t part = glyphs.getVertexCount() / GLYPH_PARTS + 1;
  size_t start = 0;
  size_t sent = 0;
  for (const size_t end : glyph_call_ends) {
    if (end > start) {
      window->draw(&glyphs[start], end - start, sf::Triangles, states);
    }
    start = end;
    if (start - sent >= part) {
      glFlush();
      sent = start;
    }
  }
}

bool GraphicsManager::shows(const sf::FloatRect &quad) const {
  const sf::Vector2f window_size(window->getSize());
  return quad.intersects(sf::FloatRect(0.f, 0.f, window_size.x, window_size.y));
}

bool GraphicsManager::inWindow(const sf::FloatRect &quad) const {
  const sf::Vector2f window_size(window->getSize());
  return quad.left >= 0.f && quad.top >= 0.f && quad.left + quad.width <= window_size.x &&
         quad.top + quad.height <= window_size.y;
}

void GraphicsManager::findPatches(int index) {
  const sf::FloatRect &quad = queue[index].glyph;
  // The places whose backgrounds may overlap the quad.
  const float cell_width = charWidth() * window_scale;
  const float cell_height = charHeight() * window_scale;
  const int first_column = static_cast<int>(std::floor(quad.left / cell_width)) - 2;
  const int last_column = static_cast<int>(std::floor((quad.left + quad.width) / cell_width)) + 1;
  const int first_row = static_cast<int>(std::floor(quad.top / cell_height)) - 2;
  const int last_row = static_cast<int>(std::floor((quad.top + quad.height) / cell_height)) + 1;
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

int GraphicsManager::swapBuffers() {
  if (window == nullptr) {
    if (headless) return 0;
    LogManager::getInstance().writeLog("Called GraphicsManager::swapBuffers without a window!");
    return -1;
  }
  flush();
  window->display();
  if (window->getView().getSize() != sf::Vector2f(window->getSize())) {
    fitViewToWindow();
  }
  window->clear(brimwickColorToSFMLColor(background_color));
  return 0;
}

void GraphicsManager::setBackgroundColor(Color color) { background_color = color; }

Color GraphicsManager::getBackgroundColor() const { return background_color; }

int GraphicsManager::getHorizontal() const { return horizontal; }

int GraphicsManager::getVertical() const { return vertical; }

int GraphicsManager::getHorizontalPixels() const { return horizontal_pixels; }

int GraphicsManager::getVerticalPixels() const { return vertical_pixels; }

sf::RenderWindow *GraphicsManager::getWindow() const { return window; }

float GraphicsManager::charWidth() const {
  return static_cast<float>(horizontal_pixels) / static_cast<float>(horizontal);
}

float GraphicsManager::charHeight() const {
  return static_cast<float>(vertical_pixels) / static_cast<float>(vertical);
}

Position GraphicsManager::spacesToPixels(Position spaces) const {
  return Position(static_cast<int>(static_cast<float>(spaces.getX()) * charWidth()),
                  static_cast<int>(static_cast<float>(spaces.getY()) * charHeight()));
}

Position GraphicsManager::pixelsToSpaces(Position pixels) const {
  return Position(static_cast<int>(static_cast<float>(pixels.getX()) / charWidth()),
                  static_cast<int>(static_cast<float>(pixels.getY()) / charHeight()));
}

Position GraphicsManager::windowToPixels(Position window_pixels) const {
  // The fixed-space point under the middle of the window pixel.
  const auto convert = [this](int value) {
    const double converted = std::floor((value + 0.5) / window_scale);
    return static_cast<int>(std::clamp<double>(converted, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
  };
  return Position(convert(window_pixels.getX()), convert(window_pixels.getY()));
}

unsigned int GraphicsManager::glyphSize() const {
  const float smaller = charHeight() > charWidth() ? charWidth() : charHeight();
  return static_cast<unsigned int>(smaller * window_scale * 2);
}

void GraphicsManager::fitViewToWindow() {
  const sf::Vector2f size(window->getSize());
  window_scale = std::min(size.x / static_cast<float>(horizontal_pixels),
                          size.y / static_cast<float>(vertical_pixels));
  window->setView(sf::View(sf::FloatRect(0.f, 0.f, size.x, size.y)));
}

}  // namespace bw
