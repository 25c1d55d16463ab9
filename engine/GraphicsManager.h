#ifndef BW_GRAPHICS_MANAGER_H
#define BW_GRAPHICS_MANAGER_H

#include <SFML/Graphics.hpp>
#include <memory>
#include <string>

#include "Color.h"
#include "GameSetup.h"
#include "Manager.h"
#include "Position.h"

namespace bw {

class CellRenderer;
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
/// queued and reach the window together at a flush (see CellRenderer), with the picture
/// that drawing cell after cell gives.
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
  /// Forgets what the frame has drawn so far, queued or in the window, so that a screen
  /// drawn next covers the world entirely.
  void clearFrame();

  /// While discarding, drawing leaves nothing on the screen: a frame played again after a
  /// rollback draws, so that its sprites animate as they did, but is never shown.
  void setDiscarding(bool discarding);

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
  /// Switches between full screen and the window it opened as; -1 (logged) without a window.
  /// Full screen the picture keeps its shape, as large as fits, centred with black bars
  /// beside it. The window is made again: its events so far are gone.
  int setFullscreen(bool fullscreen);
  /// Whether the window fills the screen.
  bool isFullscreen() const;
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
  /// Follows the window's size: the scale of the fixed pixel space, the window's view and
  /// the renderer's grid (which empties its queue).
  void fitViewToWindow();
  /// Clears the window for the next frame: the background colour behind the picture, black
  /// beside it.
  void clearWindow();

  sf::Font font;
  std::unique_ptr<sf::RenderWindow> window;
  /// Draws the queued cells with font; held by pointer so that its workings stay out of
  /// this header.
  std::unique_ptr<CellRenderer> renderer;
  bool headless;
  bool discarding;
  int horizontal_pixels;
  int vertical_pixels;
  int horizontal;
  int vertical;
  Color background_color;
  /// Window pixels per pixel of the fixed space: 1 at the full size.
  float window_scale;
  /// Window pixels left of and above the picture, where it is smaller than the window.
  sf::Vector2f picture_offset;
  /// The size and place the window opened with, to go back to from full screen.
  sf::Vector2u windowed_size;
  sf::Vector2i windowed_position;
  bool fullscreen;
};

/// The SFML colour of an engine colour; white for any value outside the enumeration.
sf::Color brimwickColorToSFMLColor(Color color);

}  // namespace bw

#endif
