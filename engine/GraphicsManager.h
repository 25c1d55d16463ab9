#ifndef BW_GRAPHICS_MANAGER_H
#define BW_GRAPHICS_MANAGER_H

#include <string>

#include <SFML/Graphics.hpp>

#include "Color.h"
#include "Manager.h"
#include "Position.h"

namespace bw {

class Frame;

enum Justification : int {
  LEFT,
  CENTER,
  RIGHT,
};

const std::string WINDOW_TITLE_DEFAULT = "Brimwick";
const std::string FONT_FILE_DEFAULT = "bw-font.ttf";

/// Owns the window and draws coloured characters on a grid of opaque cells. Cells are
/// queued in one vertex array and reach the window in a single draw call per frame.
class GraphicsManager : public Manager {
 public:
  static GraphicsManager &getInstance();
  ~GraphicsManager() override;

  /// Opens the window and loads the font; -1 when either fails.
  int startUp() override;
  void shutDown() override;

  /// Draws ch in the cell at world_pos over the background colour.
  int drawCh(Position world_pos, char ch, Color color);
  int drawString(Position world_pos, std::string str, Justification justification, Color color);
  /// Draws the frame with its top-left cell at world_pos (centred: moved by half its size).
  int drawFrame(Position world_pos, const Frame &frame, bool centered, Color color);
  /// Draws the queued cells into the window (swapBuffers does this first).
  int flush();
  /// Shows the frame and clears the window to the background colour.
  int swapBuffers();

  void setBackgroundColor(Color color);
  Color getBackgroundColor() const;
  int getHorizontal() const;
  int getVertical() const;
  int getHorizontalPixels() const;
  int getVerticalPixels() const;
  sf::RenderWindow *getWindow() const;
  float charWidth() const;
  float charHeight() const;
  Position spacesToPixels(Position spaces) const;
  Position pixelsToSpaces(Position pixels) const;

 private:
  GraphicsManager();
  /// The glyph character size: twice the smaller cell dimension, truncated.
  unsigned int glyphSize() const;

  sf::Font font;
  sf::RenderWindow *window;
  int horizontal_pixels;
  int vertical_pixels;
  int horizontal;
  int vertical;
  Color background_color;
  sf::VertexArray cells;
};

/// The SFML colour of an engine colour; white for any value outside the enumeration.
sf::Color brimwickColorToSFMLColor(Color color);

}  // namespace bw

#endif
