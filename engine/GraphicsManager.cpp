#include "GraphicsManager.h"

#include <malloc.h>

#include <SFML/OpenGL.hpp>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

#include "CellRenderer.h"
#include "DesktopArea.h"
#include "Frame.h"
#include "LogManager.h"
#include "ResourceManager.h"
#include "utility.h"

namespace bw {

namespace {

/// Freed memory up to this much (bytes) stays with the process instead of going back to
/// the system.
const int KEPT_FREED_MEMORY = 32 * 1024 * 1024;

// A software rasteriser takes the memory it sorts a frame's triangles into afresh for every
// frame and frees it after. Given back to the system each time, those pages were faulted in
// again every frame (a millisecond or more of a frame's work); the process keeps them now.
void keepFreedMemory() {
#ifdef M_TRIM_THRESHOLD
  mallopt(M_TRIM_THRESHOLD, KEPT_FREED_MEMORY);
#endif
}

}  // namespace

sf::Vector2u fittedWindowSize(int usable_width, int usable_height, int full_width,
                              int full_height) {
  if (usable_width >= full_width && usable_height >= full_height) {
    return sf::Vector2u(full_width, full_height);
  }
  // Whole steps of the full size's smallest ratio (4 x 3 for 2048 x 1536) keep the shape exact.
  if (full_width <= 0 || full_height <= 0) return sf::Vector2u(0, 0);  // no shape to keep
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
    : renderer(std::make_unique<CellRenderer>(font)),
      headless(false),
      discarding(false),
      horizontal_pixels(2048),
      vertical_pixels(1536),
      horizontal(160),
      vertical(48),
      background_color(BLACK),
      window_scale(1.f),
      fullscreen(false) {
  setType("GraphicsManager");
}

GraphicsManager::~GraphicsManager() { GraphicsManager::shutDown(); }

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
  // Connected until startUp returns: had the connection been the server's last client and
  // closed before the window opened, the server would reset and could refuse SFML's own.
  const DesktopArea area;
  if (!area.isConnected()) {
    log_manager.writeLog("GraphicsManager failed to start: SFML window didn't initialize.");
    return -1;
  }
  const sf::Vector2u size =
      fittedWindowSize(area.getWidth(), area.getHeight(), horizontal_pixels, vertical_pixels);
  // The close button lets the window manager ask the game to end; the window keeps its size.
  window = std::make_unique<sf::RenderWindow>(sf::VideoMode(size.x, size.y, 32),
                                              GameSetup::getInstance().getTitle(),
                                              sf::Style::Titlebar | sf::Style::Close);
  // At the top of the usable area, centred across it, so that all of the window shows.
  const int left = area.getX() + std::max(0, (area.getWidth() - static_cast<int>(size.x)) / 2);
  window->setPosition(sf::Vector2i(left, area.getY()));
  windowed_size = size;
  windowed_position = sf::Vector2i(left, area.getY());
  fullscreen = false;
  if (size.x != static_cast<unsigned int>(horizontal_pixels)) {
    log_manager.writeLog("GraphicsManager: the screen is small; the window is %u x %u pixels",
                         size.x, size.y);
  }
  keepFreedMemory();
  fitViewToWindow();
  window->setMouseCursorVisible(false);
  window->setVerticalSyncEnabled(true);
  if (!font.loadFromFile(GameSetup::getInstance().fontPath())) {
    log_manager.writeLog("Font failed to load!");
    window->close();
    window.reset();
    return -1;
  }
  log_manager.writeLog("GraphicsManager started successfully");
  return Manager::startUp();
}

void GraphicsManager::setHeadless(bool new_headless) { headless = new_headless; }

void GraphicsManager::setDiscarding(bool new_discarding) { discarding = new_discarding; }

bool GraphicsManager::isHeadless() const { return headless; }

void GraphicsManager::shutDown() {
  renderer->clear();
  window_scale = 1.f;
  picture_offset = sf::Vector2f(0.f, 0.f);
  fullscreen = false;
  if (window != nullptr) {
    window->close();
    window.reset();
  }
  Manager::shutDown();
}

int GraphicsManager::drawCh(Position world_pos, char ch, Color color) {
  if (discarding) return 0;
  if (window == nullptr) {
    if (headless) return 0;
    LogManager::getInstance().writeLog("Called GraphicsManager::drawCh without a window!");
    return -1;
  }
  renderer->add(worldToView(world_pos), ch, brimwickColorToSFMLColor(color),
                brimwickColorToSFMLColor(background_color), window->getSize());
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
  if (window == nullptr || discarding) {
    // As drawing goes, the first cell is refused and ends the frame.
    if (width <= 0 || height <= 0) {
      return 0;
    }
    return drawCh(Position(clampToInt(start_x), clampToInt(start_y)), str[0], color);
  }

  // Only the cells that can show are drawn: those of the view and within reach of it.
  const Position view_corner = viewToWorld(Position(0, 0));
  const int64_t view_x = view_corner.getX();
  const int64_t view_y = view_corner.getY();
  const int reach = CellRenderer::CELL_REACH;
  const int64_t first_x = std::max<int64_t>(0, view_x - reach - start_x);
  const int64_t last_x = std::min<int64_t>(width - 1, view_x + horizontal - 1 + reach - start_x);
  const int64_t first_y = std::max<int64_t>(0, view_y - reach - start_y);
  const int64_t last_y = std::min<int64_t>(height - 1, view_y + vertical - 1 + reach - start_y);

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
  if (renderer->empty()) {
    return 0;
  }
  renderer->draw(*window);
  // The rasteriser may still be working on the frame; it is done when this returns.
  glFinish();
  return 0;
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
  clearWindow();
  return 0;
}

void GraphicsManager::clearFrame() {
  renderer->clear();
  if (window != nullptr) clearWindow();
}

int GraphicsManager::setFullscreen(bool new_fullscreen) {
  if (window == nullptr) {
    LogManager::getInstance().writeLog("GraphicsManager: no window to switch to full screen");
    return -1;
  }
  if (new_fullscreen == fullscreen) return 0;
  const std::string title = GameSetup::getInstance().getTitle();
  if (new_fullscreen) {
    window->create(sf::VideoMode::getDesktopMode(), title, sf::Style::Fullscreen);
  } else {
    window->create(sf::VideoMode(windowed_size.x, windowed_size.y, 32), title,
                   sf::Style::Titlebar | sf::Style::Close);
    window->setPosition(windowed_position);
  }
  fullscreen = new_fullscreen;
  window->setMouseCursorVisible(false);
  window->setVerticalSyncEnabled(true);
  renderer->clear();
  fitViewToWindow();
  clearWindow();
  LogManager::getInstance().writeLog("GraphicsManager: %s, %u x %u pixels",
                                     fullscreen ? "full screen" : "in a window",
                                     window->getSize().x, window->getSize().y);
  return 0;
}

bool GraphicsManager::isFullscreen() const { return fullscreen; }

void GraphicsManager::clearWindow() {
  const sf::Vector2f picture(static_cast<float>(horizontal_pixels) * window_scale,
                             static_cast<float>(vertical_pixels) * window_scale);
  if (picture_offset == sf::Vector2f(0.f, 0.f)) {
    window->clear(brimwickColorToSFMLColor(background_color));
    return;
  }
  // Black bars beside the picture, the background colour behind it.
  window->clear(sf::Color::Black);
  sf::RectangleShape behind(picture);
  behind.setFillColor(brimwickColorToSFMLColor(background_color));
  window->draw(behind);
}

void GraphicsManager::setBackgroundColor(Color color) { background_color = color; }

Color GraphicsManager::getBackgroundColor() const { return background_color; }

int GraphicsManager::getHorizontal() const { return horizontal; }

int GraphicsManager::getVertical() const { return vertical; }

int GraphicsManager::getHorizontalPixels() const { return horizontal_pixels; }

int GraphicsManager::getVerticalPixels() const { return vertical_pixels; }

sf::RenderWindow *GraphicsManager::getWindow() const { return window.get(); }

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
  const auto convert = [this](int value, float offset) {
    const double converted = std::floor((static_cast<double>(value) - offset + 0.5) / window_scale);
    return static_cast<int>(std::clamp<double>(converted, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
  };
  return Position(convert(window_pixels.getX(), picture_offset.x),
                  convert(window_pixels.getY(), picture_offset.y));
}

void GraphicsManager::fitViewToWindow() {
  const sf::Vector2f size(window->getSize());
  window_scale = std::min(size.x / static_cast<float>(horizontal_pixels),
                          size.y / static_cast<float>(vertical_pixels));
  // A picture smaller than the window is centred in it, on whole pixels.
  picture_offset =
      sf::Vector2f(std::floor((size.x - static_cast<float>(horizontal_pixels) * window_scale) / 2),
                   std::floor((size.y - static_cast<float>(vertical_pixels) * window_scale) / 2));
  window->setView(sf::View(sf::FloatRect(-picture_offset.x, -picture_offset.y, size.x, size.y)));
  renderer->setGrid(horizontal, vertical, sf::Vector2f(charWidth(), charHeight()), window_scale);
}

}  // namespace bw
