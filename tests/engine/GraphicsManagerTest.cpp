/*
 * Exercises the graphics manager from its number conversions up to whole pictures read back from a
 * real window. Tests that draw hold a GraphicsScope, check that its result is 0, set the
 * background colour, draw, and then call grab() for an image to inspect. The background colour is
 * state of the shared manager, so it has to be set before the cells that should carry it. The
 * batching and clipping tests draw the same cells a second, simpler way and demand identical
 * pixels. The start-up tests depend instead on the DISPLAY variable and on the font file being
 * present or absent.
 */
#include <gtest/gtest.h>

#include <SFML/Graphics.hpp>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "Frame.h"
#include "GraphicsManager.h"
#include "LogManager.h"
#include "TestObjects.h"
#include "WindowPixels.h"

using Lines = std::vector<std::string>;

using bwtest::backgroundRow;
using bwtest::cellOrigin;
using bwtest::grab;
using bwtest::graphics;
using bwtest::GraphicsScope;
using bwtest::pixelsOf;

namespace {

// Start-up looks for the font under bw::FONT_FILE_DEFAULT, so tests that call startUp() themselves
// copy this file there first. copy_file refuses to overwrite, so the target must not exist yet
// when they do.
const char *const FONT_SOURCE = BW_SOURCE_DIR "/bw-font.ttf";

}  // namespace

// A cell is 2048 / 160 = 12.8 pixels wide and 1536 / 48 = 32 high, and both conversions drop the
// fraction toward zero: column 1 starts at 12.8 and gives 12, column -1 gives -12 and not -13.
// Going there and back can therefore lose a column: cell 1 gives pixel 12, and 12 / 12.8 is below
// 1, so pixel 12 belongs to cell 0.
TEST(GraphicsManager, ConvertsBetweenCellsAndPixels) {
  EXPECT_EQ(graphics().getType(), "GraphicsManager");
  EXPECT_EQ(graphics().getHorizontal(), 160);
  EXPECT_EQ(graphics().getVertical(), 48);
  EXPECT_EQ(graphics().getHorizontalPixels(), 2048);
  EXPECT_EQ(graphics().getVerticalPixels(), 1536);
  EXPECT_FLOAT_EQ(graphics().charWidth(), 12.8f);
  EXPECT_FLOAT_EQ(graphics().charHeight(), 32.0f);
  EXPECT_EQ(graphics().getBackgroundColor(), bw::BLACK);

  using bwtest::str;
  EXPECT_EQ(str(graphics().spacesToPixels(bw::Position(10, 5))), "(128,160)");
  EXPECT_EQ(str(graphics().spacesToPixels(bw::Position(1, 1))), "(12,32)");
  EXPECT_EQ(str(graphics().spacesToPixels(bw::Position(-1, 0))), "(-12,0)");
  EXPECT_EQ(str(graphics().pixelsToSpaces(bw::Position(128, 160))), "(10,5)");
  EXPECT_EQ(str(graphics().pixelsToSpaces(bw::Position(12, 31))), "(0,0)");
  EXPECT_EQ(str(graphics().pixelsToSpaces(bw::Position(2047, 1535))), "(159,47)");
}

// A window that doesn't fit becomes 4k by 3k pixels for the largest whole k that does. For 2560 x
// 1400 the height decides: 1400 / 3 gives k = 466, hence 1864 x 1398. For 800 x 2000 the width
// decides: k = 200, hence 800 x 600. k never drops below 1, so even a zero or negative usable size
// gives 4 x 3.
TEST(GraphicsManager, TheWindowIsTheFullSizeWhereItFitsElseTheLargest4By3ThatDoes) {
  const struct {
    int usable_width, usable_height;
    sf::Vector2u expected;
  } cases[] = {
      {2048, 1536, {2048, 1536}},
      {3840, 2160, {2048, 1536}},
      {2560, 1400, {1864, 1398}},
      {1920, 1080, {1440, 1080}},
      {1920, 1040, {1384, 1038}},
      {1366, 768, {1024, 768}},
      {1280, 720, {960, 720}},
      {2048, 1535, {2044, 1533}},
      {800, 2000, {800, 600}},
      {2, 2, {4, 3}},
      {0, -5, {4, 3}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(bw::fittedWindowSize(c.usable_width, c.usable_height, 2048, 1536), c.expected)
        << c.usable_width << "x" << c.usable_height;
}

// The colours are held as plain ints so that the table can also carry values just past either end
// of the engine's range, 8 and -1, which must come out white.
TEST(GraphicsManager, EngineColoursMapToSfmlColoursAndAnyOtherValueToWhite) {
  const struct {
    int color;
    sf::Color expected;
  } cases[] = {
      {bw::BLACK, sf::Color(0, 0, 0)},    {bw::RED, sf::Color(255, 0, 0)},
      {bw::GREEN, sf::Color(0, 255, 0)},  {bw::YELLOW, sf::Color(255, 255, 0)},
      {bw::BLUE, sf::Color(0, 0, 255)},   {bw::MAGENTA, sf::Color(255, 0, 255)},
      {bw::CYAN, sf::Color(0, 255, 255)}, {bw::WHITE, sf::Color(255, 255, 255)},
      {8, sf::Color(255, 255, 255)},      {-1, sf::Color(255, 255, 255)},
      {1000, sf::Color(255, 255, 255)},
  };
  for (const auto &c : cases)
    EXPECT_EQ(bwtest::str(bw::brimwickColorToSFMLColor(static_cast<bw::Color>(c.color))),
              bwtest::str(c.expected))
        << "colour " << c.color;
}

TEST(GraphicsManager, DrawingWithoutAWindowLogsAndDrawsNothing) {
  bwtest::ScopedLog log;
  const bw::Frame frame(2, 1, "ab");
  EXPECT_EQ(graphics().drawCh(bw::Position(1, 1), 'a', bw::RED), -1);
  EXPECT_EQ(graphics().swapBuffers(), -1);
  EXPECT_EQ(graphics().drawString(bw::Position(1, 1), "abc", bw::LEFT, bw::RED), -1);
  EXPECT_EQ(graphics().drawFrame(bw::Position(1, 1), frame, false, bw::RED), -1);
  EXPECT_EQ(graphics().flush(), -1);

  // After a shut-down, exactly as before the start-up.
  std::filesystem::copy_file(FONT_SOURCE, bw::FONT_FILE_DEFAULT);
  // The manager is started and stopped once here, so the two calls after the shut-down show that
  // it went back to refusing to draw instead of using the closed window.
  ASSERT_EQ(graphics().startUp(), 0);
  graphics().shutDown();
  EXPECT_EQ(graphics().getWindow(), nullptr);
  EXPECT_FALSE(graphics().isStarted());
  EXPECT_EQ(graphics().drawCh(bw::Position(1, 1), 'a', bw::RED), -1);
  EXPECT_EQ(graphics().swapBuffers(), -1);

  // The string and the frame stop at their first cell.
  EXPECT_EQ(bwtest::logMessages(), (Lines{
                                       "Called GraphicsManager::drawCh without a window!",
                                       "Called GraphicsManager::swapBuffers without a window!",
                                       "Called GraphicsManager::drawCh without a window!",
                                       "Called GraphicsManager::drawCh without a window!",
                                       "Called GraphicsManager::flush without a window!",
                                       "GraphicsManager started successfully",
                                       "Called GraphicsManager::drawCh without a window!",
                                       "Called GraphicsManager::swapBuffers without a window!",
                                   }));
}

// The font is put in place first, so that the unreachable display is the only thing that can make
// start-up fail.
TEST(GraphicsManager, StartUpWithoutADisplayFailsAndOpensNoWindow) {
  bwtest::ScopedLog log;
  std::filesystem::copy_file(FONT_SOURCE, bw::FONT_FILE_DEFAULT);
  const char *display = std::getenv("DISPLAY");
  // The value is copied into a string because the pointer from getenv may stop being valid once
  // setenv changes the same variable.
  const std::string old_display = display != nullptr ? display : "";
  setenv("DISPLAY", ":4321", 1);

  EXPECT_EQ(graphics().startUp(), -1);
  // The old display comes back before the checks, so a failing check can't leave later tests in
  // this process pointing at the wrong one.
  setenv("DISPLAY", old_display.c_str(), 1);
  EXPECT_EQ(graphics().getWindow(), nullptr);
  EXPECT_FALSE(graphics().isStarted());
  EXPECT_EQ(bwtest::logMessages(),
            (Lines{"GraphicsManager failed to start: SFML window didn't initialize."}));
}

TEST(GraphicsManager, StartUpWithoutTheFontFailsAndReleasesTheWindow) {
  bwtest::ScopedLog log;

  // The window opens before the font is loaded, so this failure has to undo a step that already
  // worked. The null window below shows that it did, and the second start-up shows that nothing
  // left over blocks a retry.
  EXPECT_EQ(graphics().startUp(), -1);
  EXPECT_EQ(graphics().getWindow(), nullptr);
  EXPECT_FALSE(graphics().isStarted());
  EXPECT_EQ(bwtest::logMessages(), (Lines{"Font failed to load!"}));

  // The font put in place afterwards: a new start-up succeeds.
  std::filesystem::copy_file(FONT_SOURCE, bw::FONT_FILE_DEFAULT);
  EXPECT_EQ(graphics().startUp(), 0);
  EXPECT_NE(graphics().getWindow(), nullptr);
  graphics().shutDown();
}

TEST(GraphicsManager, StartUpOpensOneWindowOfTheFullSize) {
  GraphicsScope scope;
  ASSERT_EQ(scope.result, 0);
  EXPECT_TRUE(graphics().isStarted());
  sf::RenderWindow *window = graphics().getWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->getSize(), sf::Vector2u(2048, 1536));

  // Starting again while already started reports success but does nothing: the window pointer is
  // the same and the log holds a single start message.
  EXPECT_EQ(graphics().startUp(), 0);
  EXPECT_EQ(graphics().getWindow(), window);
  EXPECT_EQ(bwtest::logMessages(), (Lines{"GraphicsManager started successfully"}));
}

TEST(GraphicsManager, ACellIsItsBackgroundRectangleWithTheGlyphOnTop) {
  GraphicsScope scope;
  ASSERT_EQ(scope.result, 0);
  graphics().setBackgroundColor(bw::GREEN);
  EXPECT_EQ(graphics().drawCh(bw::Position(10, 5), '.', bw::RED), 0);
  EXPECT_EQ(graphics().drawCh(bw::Position(20, 5), 'X', bw::RED), 0);
  const sf::Image image = grab();

  // The rectangle spans pixels 1 to 13 across and 8 to 38 down from the cell's corner
  // (12.8 x 31 at an offset of 1.4 x 8); what lies outside it keeps the cleared black.
  const sf::Vector2u o = cellOrigin(10, 5);
  // The four corner pixels of the rectangle are checked first, then one pixel just beyond each
  // side, so a shift or a change of size by one pixel in any direction fails.
  EXPECT_EQ(image.getPixel(o.x + 1, o.y + 8), sf::Color::Green);
  EXPECT_EQ(image.getPixel(o.x + 13, o.y + 8), sf::Color::Green);
  EXPECT_EQ(image.getPixel(o.x + 1, o.y + 38), sf::Color::Green);
  EXPECT_EQ(image.getPixel(o.x + 13, o.y + 38), sf::Color::Green);
  EXPECT_EQ(image.getPixel(o.x + 0, o.y + 20), sf::Color::Black);
  EXPECT_EQ(image.getPixel(o.x + 14, o.y + 20), sf::Color::Black);
  EXPECT_EQ(image.getPixel(o.x + 7, o.y + 7), sf::Color::Black);
  EXPECT_EQ(image.getPixel(o.x + 7, o.y + 39), sf::Color::Black);
  // The string covers columns 8 to 22, so the marks at offsets 2 and 12 are the cells drawn at
  // columns 10 and 20.
  EXPECT_EQ(backgroundRow(image, 5, 8, 22, sf::Color::Green), "..#.........#..");

  // The glyph stands on the baseline, 25 pixels (the glyph size) below the cell's top.
  EXPECT_GT(pixelsOf(image, bw::Position(10, 5), sf::Color::Red), 4);
  // A full stop rests on the baseline, so row 23 falls inside the dot, while row 27 is below the
  // baseline and must still show the background.
  EXPECT_EQ(image.getPixel(o.x + 7, o.y + 23), sf::Color::Red);
  EXPECT_EQ(image.getPixel(o.x + 7, o.y + 27), sf::Color::Green);
  EXPECT_GT(pixelsOf(image, bw::Position(20, 5), sf::Color::Red), 40);
  EXPECT_EQ(pixelsOf(image, bw::Position(22, 5), sf::Color::Red), 0);
}

// The same two characters are drawn in both orders. A space still paints its background rectangle,
// so it wipes out an X drawn before it, while an X drawn after it stays visible.
TEST(GraphicsManager, ALaterCellCoversAnEarlierOneInTheSamePlace) {
  GraphicsScope scope;
  ASSERT_EQ(scope.result, 0);
  graphics().setBackgroundColor(bw::BLUE);
  graphics().drawCh(bw::Position(3, 3), 'X', bw::YELLOW);
  graphics().drawCh(bw::Position(3, 3), ' ', bw::YELLOW);
  graphics().drawCh(bw::Position(20, 3), ' ', bw::YELLOW);
  graphics().drawCh(bw::Position(20, 3), 'X', bw::YELLOW);
  const sf::Image image = grab();

  EXPECT_EQ(pixelsOf(image, bw::Position(3, 3), sf::Color::Yellow), 0);
  EXPECT_EQ(backgroundRow(image, 3, 3, 3, sf::Color::Blue), "#");
  EXPECT_GT(pixelsOf(image, bw::Position(20, 3), sf::Color::Yellow), 20);
}

// The given column is 10. LEFT starts there, CENTER starts half the length earlier, rounded down
// (10 - 3 / 2 = 9 for "abc", 10 - 4 / 2 = 8 for "abcd"), and RIGHT starts the whole length
// earlier, at 7, so its last character is in column 9. An unknown justification acts as LEFT, and
// an empty string succeeds without drawing.
TEST(GraphicsManager, DrawStringJustifiesAroundTheGivenColumn) {
  GraphicsScope scope;
  ASSERT_EQ(scope.result, 0);
  graphics().setBackgroundColor(bw::RED);
  const struct {
    std::string str;
    bw::Justification justification;
    std::string cells;  // columns 5 to 14
  } cases[] = {
      {"abc", bw::LEFT, ".....###.."},
      {"abc", bw::CENTER, "....###..."},
      {"abc", bw::RIGHT, "..###....."},
      {"abcd", bw::CENTER, "...####..."},
      {"abc", static_cast<bw::Justification>(7), ".....###.."},
      {"", bw::CENTER, ".........."},
  };
  int row = 0;
  for (const auto &c : cases) {
    EXPECT_EQ(graphics().drawString(bw::Position(10, row), c.str, c.justification, bw::WHITE), 0);
    // Every other row stays empty, which lets the second loop check that a string paints nothing
    // on the row below it.
    row += 2;
  }
  const sf::Image image = grab();
  row = 0;
  for (const auto &c : cases) {
    EXPECT_EQ(backgroundRow(image, row, 5, 14, sf::Color::Red), c.cells)
        << "\"" << c.str << "\" justified " << c.justification;
    EXPECT_EQ(backgroundRow(image, row + 1, 5, 14, sf::Color::Red), "..........");
    row += 2;
  }
}

// Centring adds half the frame's size to the position, rounded down: a 5 x 3 frame at (20, 10)
// starts at (20 + 2, 10 + 1) = (22, 11). Without centring the position is the top left cell
// itself.
TEST(GraphicsManager, DrawFrameDrawsRowsFromItsTopLeftOrHalfItsSizeFurtherWhenCentred) {
  GraphicsScope scope;
  ASSERT_EQ(scope.result, 0);
  graphics().setBackgroundColor(bw::MAGENTA);
  // The three literals join into one string of 15 characters, where cell (x, y) is character y * 5
  // + x. The blank in the last row is character 2 * 5 + 1 = 11.
  const bw::Frame frame(5, 3,
                        "|| ||"
                        "|||||"
                        "| |||");
  EXPECT_EQ(graphics().drawFrame(bw::Position(20, 10), frame, true, bw::CYAN), 0);
  EXPECT_EQ(graphics().drawFrame(bw::Position(40, 10), frame, false, bw::CYAN), 0);
  const sf::Image image = grab();

  std::string centred, plain;
  for (int row = 9; row <= 14; row++) {
    centred += backgroundRow(image, row, 20, 28, sf::Color::Magenta) + "\n";
    plain += backgroundRow(image, row, 39, 46, sf::Color::Magenta) + "\n";
  }
  EXPECT_EQ(centred,
            ".........\n"
            ".........\n"
            "..#####..\n"
            "..#####..\n"
            "..#####..\n"
            ".........\n");
  EXPECT_EQ(plain,
            "........\n"
            ".#####..\n"
            ".#####..\n"
            ".#####..\n"
            "........\n"
            "........\n");
  // Rows follow one another in the string: the blanks are at (2, 0) and (1, 2).
  EXPECT_GT(pixelsOf(image, bw::Position(40, 10), sf::Color::Cyan), 20);
  EXPECT_GT(pixelsOf(image, bw::Position(43, 10), sf::Color::Cyan), 20);
  EXPECT_EQ(pixelsOf(image, bw::Position(42, 10), sf::Color::Cyan), 0);
  EXPECT_EQ(pixelsOf(image, bw::Position(41, 12), sf::Color::Cyan), 0);
  EXPECT_GT(pixelsOf(image, bw::Position(41, 11), sf::Color::Cyan), 20);
}

TEST(GraphicsManager, DrawFrameDrawsCellsPastTheEndOfAShortStringAsSpaces) {
  GraphicsScope scope;
  ASSERT_EQ(scope.result, 0);
  graphics().setBackgroundColor(bw::BLUE);
  // The frame has 6 cells but only 4 characters. Character 3 is the bar at (0, 1); the last two
  // cells have none, yet still get their background, and the call succeeds.
  EXPECT_EQ(graphics().drawFrame(bw::Position(10, 10), bw::Frame(3, 2, "||||"), false, bw::RED), 0);
  // A frame with no characters at all is treated differently from a short one: the call fails and
  // not even the background is drawn.
  EXPECT_EQ(graphics().drawFrame(bw::Position(30, 10), bw::Frame(3, 2, ""), false, bw::RED), -1);
  const sf::Image image = grab();

  EXPECT_EQ(backgroundRow(image, 10, 10, 12, sf::Color::Blue), "###");
  EXPECT_EQ(backgroundRow(image, 11, 10, 12, sf::Color::Blue), "###");
  EXPECT_GT(pixelsOf(image, bw::Position(10, 11), sf::Color::Red), 0);
  EXPECT_EQ(pixelsOf(image, bw::Position(11, 11), sf::Color::Red), 0);
  EXPECT_EQ(pixelsOf(image, bw::Position(12, 11), sf::Color::Red), 0);
  EXPECT_EQ(backgroundRow(image, 10, 29, 33, sf::Color::Blue), ".....");
}

TEST(GraphicsManager, OutOfRangeColoursDrawWhite) {
  GraphicsScope scope;
  ASSERT_EQ(scope.result, 0);
  graphics().setBackgroundColor(static_cast<bw::Color>(8));
  // The manager keeps the value 8 as it was given; white is only chosen when the colour is turned
  // into an SFML colour for drawing.
  EXPECT_EQ(graphics().getBackgroundColor(), 8);
  graphics().drawCh(bw::Position(5, 5), ' ', bw::RED);
  // The background goes back to black before the glyphs are drawn, since white glyphs on a white
  // cell would make the pixel counts below meaningless.
  graphics().setBackgroundColor(bw::BLACK);
  graphics().drawCh(bw::Position(10, 5), 'X', static_cast<bw::Color>(8));
  graphics().drawCh(bw::Position(20, 5), 'X', static_cast<bw::Color>(-1));
  const sf::Image image = grab();

  EXPECT_EQ(backgroundRow(image, 5, 5, 5, sf::Color::White), "#");
  EXPECT_GT(pixelsOf(image, bw::Position(10, 5), sf::Color::White), 20);
  EXPECT_GT(pixelsOf(image, bw::Position(20, 5), sf::Color::White), 20);
}

TEST(GraphicsManager, SwapBuffersShowsTheFrameAndClearsToTheBackgroundColour) {
  GraphicsScope scope;
  ASSERT_EQ(scope.result, 0);
  graphics().setBackgroundColor(bw::CYAN);
  graphics().drawCh(bw::Position(10, 5), 'X', bw::RED);
  EXPECT_EQ(graphics().swapBuffers(), 0);

  // The queue was drawn and emptied: the next frame starts on the background colour alone.
  const sf::Image image = grab();
  EXPECT_EQ(pixelsOf(image, bw::Position(10, 5), sf::Color::Red), 0);
  // These three pixels lie far from the cell that was drawn, so their cyan can only come from
  // clearing the whole window, not from a cell's rectangle.
  EXPECT_EQ(image.getPixel(0, 0), sf::Color::Cyan);
  EXPECT_EQ(image.getPixel(2047, 1535), sf::Color::Cyan);
  EXPECT_EQ(image.getPixel(1000, 700), sf::Color::Cyan);
}

// Cells reach the window together; they must look exactly as if each were drawn on its
// own as a rectangle shape under a one-character bold text.
TEST(GraphicsManager, BatchedCellsLookExactlyLikeCellByCellDrawing) {
  GraphicsScope scope;
  ASSERT_EQ(scope.result, 0);
  sf::RenderWindow &window = *graphics().getWindow();

  // The order of this list is the drawing order for both pictures. The colours run from 0 to 8, so
  // the out-of-range value that draws white is covered too.
  std::vector<bwtest::CellDrawing> cells;
  // Every char value, spread over the grid, overlapping its neighbours' glyphs.
  for (int i = 0; i < 256; i++)
    cells.push_back({bw::Position(3 + (i % 64) * 2, 2 + (i / 64) * 3), static_cast<char>(i),
                     static_cast<bw::Color>(i % 9), static_cast<bw::Color>((i / 9) % 9)});
  // Dense text, cells drawn twice, the grid's edges and cells partly or wholly off screen.
  const std::string text = "The quick brown fox jumps over the lazy dog: 0123456789 {}[]()<>#@&%$";
  for (size_t i = 0; i < text.size(); i++)
    cells.push_back({bw::Position(10 + int(i), 20), text[i], bw::YELLOW, bw::BLUE});
  // The text is 69 characters long, so the first run fills columns 10 to 78 and this one 20 to 88.
  // Columns 20 to 78 are drawn twice, while column 10 keeps its yellow glyph for the final check.
  for (size_t i = 0; i < text.size(); i++)
    cells.push_back({bw::Position(20 + int(i), 20), text[i], bw::RED, bw::BLACK});
  // The four corners are followed by four cells exactly one step outside the 160 x 48 grid, where
  // a glyph or rectangle may still reach into the window.
  for (const bw::Position &where :
       {bw::Position(0, 0), bw::Position(159, 0), bw::Position(0, 47), bw::Position(159, 47),
        bw::Position(-1, 30), bw::Position(160, 30), bw::Position(80, -1), bw::Position(80, 48)})
    cells.push_back({where, 'W', bw::GREEN, bw::MAGENTA});

  window.clear(sf::Color::Black);
  for (const bwtest::CellDrawing &cell : cells) {
    // Neighbouring cells differ in background, so the colour has to be set before each drawCh and
    // must stay with that cell even though the cells are drawn together later.
    graphics().setBackgroundColor(cell.background);
    ASSERT_EQ(graphics().drawCh(cell.view, cell.ch, cell.color), 0);
  }
  const sf::Image batched = grab();
  // Both passes have to start from the same black window. The first picture is already copied into
  // an image, so clearing doesn't lose it.
  window.clear(sf::Color::Black);
  bwtest::drawCellByCell(cells);
  const sf::Image single = grab();

  std::string first;
  EXPECT_EQ(bwtest::differingPixels(batched, single, &first), 0)
      << "first differing pixels:" << first;
  // The comparison is not empty: the glyphs did draw.
  EXPECT_GT(pixelsOf(batched, bw::Position(10, 20), sf::Color::Yellow), 20);
}

namespace {

/// Draws the cells one by one like drawCellByCell, but each glyph as a quad placed at its
/// pixels of the window rather than as a text moved there. The two differ in rounding
/// alone: on the rows near the bottom a few glyph pixels of a moved text come out one
/// step brighter (see StageFrame for whole frames compared with moved texts).
void drawCellByCellAtWindowPixels(const std::vector<bwtest::CellDrawing> &cells) {
  sf::Font font;
  // ASSERT_TRUE needs a function that returns void, and on failure it leaves only this helper, not
  // the test that called it.
  ASSERT_TRUE(font.loadFromFile(FONT_SOURCE));
  // SFML adds a glyph to the font's texture when it is first asked for. Asking for each one here,
  // in bold at size 25, means the texture is complete before the first quad uses it.
  for (const bwtest::CellDrawing &cell : cells) font.getGlyph(sf::String(cell.ch)[0], 25, true);
  const sf::Vector2f shown(graphics().charWidth(), graphics().charHeight());
  for (const bwtest::CellDrawing &cell : cells) {
    // The corner comes from the manager's own conversion, which drops fractions, so each cell
    // starts on a whole pixel: column 3 starts at 38, not 38.4.
    const bw::Position p = graphics().spacesToPixels(cell.view);
    bwtest::drawCellAtPixels(
        *graphics().getWindow(), font,
        sf::Vector2f(static_cast<float>(p.getX()), static_cast<float>(p.getY())), shown, 1.f, 25,
        cell.ch, bw::brimwickColorToSFMLColor(cell.color),
        bw::brimwickColorToSFMLColor(cell.background));
  }
}

}  // namespace

// Later cells cover earlier ones wherever they fall, whatever the order: blocks of cells
// drawn over each other from every side, rows right to left and bottom to top, leaning
// glyphs, all in several background colours.
TEST(GraphicsManager, OverlappingCellsInAnyOrderLookExactlyLikeCellByCellDrawing) {
  GraphicsScope scope;
  ASSERT_EQ(scope.result, 0);
  sf::RenderWindow &window = *graphics().getWindow();
  const std::string glyphs = "WMmw@#%&QOgjpqy|/\\_[]{}()<>=+*~^`',.;:!?AbcXYZ0123456789 ";
  unsigned seed = 12345;
  // A small linear congruential generator with a fixed seed, so that each run draws the same cells
  // and a failure can be repeated. Unsigned arithmetic wraps at 32 bits, and the upper half is
  // used because the low bits of such a generator repeat quickly. The first step gives 3554416254;
  // shifted right by 16 that is 54236, and 54236 % 170 = 6.
  const auto next = [&seed](unsigned range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % range);
  };
  std::vector<bwtest::CellDrawing> cells;
  for (int block = 0; block < 60; block++) {
    // The left edge falls between -5 and 164 and the top between -3 and 50, so some blocks can
    // straddle an edge or miss the window altogether. Each call advances the generator, so
    // reordering these lines changes the whole picture.
    const int left = next(170) - 5;
    const int top = next(54) - 3;
    const int width = 1 + next(12);
    const int height = 1 + next(5);
    const bool backwards = next(2) == 1;
    const bw::Color color = static_cast<bw::Color>(next(8));
    const bw::Color background = static_cast<bw::Color>(next(8));
    for (int row = 0; row < height; row++)
      for (int column = 0; column < width; column++) {
        // A backwards block covers the same cells from its far corner: with left 10 and width 3
        // the columns come as 12, 11, 10. That reverses which neighbour's overhang ends up on top.
        const int x = backwards ? left + width - 1 - column : left + column;
        const int y = backwards ? top + height - 1 - row : top + row;
        cells.push_back({bw::Position(x, y), glyphs[next(glyphs.size())], color, background});
      }
  }
  // A full row and column of wide glyphs under everything else.
  for (int x = 0; x < 160; x++)
    cells.insert(cells.begin(), bwtest::CellDrawing{bw::Position(x, 24), 'W', bw::WHITE, bw::BLUE});
  // Inserting at the front makes these cells the earliest drawn. The column goes in after the row,
  // so it ends up ahead of it, and at (80, 24) the W is drawn over the M.
  for (int y = 0; y < 48; y++)
    cells.insert(cells.begin(), bwtest::CellDrawing{bw::Position(80, y), 'M', bw::RED, bw::GREEN});

  window.clear(sf::Color::Black);
  for (const bwtest::CellDrawing &cell : cells) {
    graphics().setBackgroundColor(cell.background);
    graphics().drawCh(cell.view, cell.ch, cell.color);
  }
  const sf::Image together = grab();
  window.clear(sf::Color::Black);
  drawCellByCellAtWindowPixels(cells);
  const sf::Image single = grab();

  std::string first;
  EXPECT_EQ(bwtest::differingPixels(together, single, &first), 0)
      << "first differing pixels:" << first;
}

namespace {

/// Draws a frame cell by cell with drawCh, every cell within three cells of the window's
/// edges: more than any cell can reach, so the picture is the frame's whole picture.
void drawEveryCellThatCouldShow(bw::Position at, const bw::Frame &frame, bw::Color color) {
  const bw::Position corner = bwtest::world().getView().getCorner();
  const std::string str = frame.getString();
  const int64_t width = frame.getWidth();
  // The limits are worked out in 64 bits because positions and sizes near two billion would
  // overflow an int. With the view at column 0 and the frame at -5, x starts at 0 - 3 + 5 = 2,
  // which is world column -3. If the frame lies wholly out of reach, first exceeds last and the
  // loops don't run.
  const int64_t first_x = std::max<int64_t>(0, int64_t{corner.getX()} - 3 - at.getX());
  const int64_t last_x = std::min<int64_t>(width - 1, int64_t{corner.getX()} + 163 - at.getX());
  const int64_t first_y = std::max<int64_t>(0, int64_t{corner.getY()} - 3 - at.getY());
  const int64_t last_y =
      std::min<int64_t>(frame.getHeight() - 1, int64_t{corner.getY()} + 51 - at.getY());
  for (int64_t y = first_y; y <= last_y; y++) {
    for (int64_t x = first_x; x <= last_x; x++) {
      const size_t index = static_cast<size_t>(y * width + x);
      // Cells past the end of the string count as spaces, matching what drawFrame does with a
      // short string. The index needs 64 bits too: in the tall column, the first row drawn is
      // 999999997.
      const char ch = index < str.size() ? str[index] : ' ';
      graphics().drawCh(
          bw::Position(static_cast<int>(at.getX() + x), static_cast<int>(at.getY() + y)), ch,
          color);
    }
  }
}

int pixelsNotBlack(const sf::Image &image) {
  int count = 0;
  for (unsigned y = 0; y < image.getSize().y; y++)
    for (unsigned x = 0; x < image.getSize().x; x++)
      if (image.getPixel(x, y) != sf::Color::Black) count++;
  return count;
}

}  // namespace

// drawFrame leaves out the cells that cannot show, so a frame of any size costs at most a
// window of cells, and the picture is the same as with every cell drawn.
TEST(GraphicsManager, DrawFrameDrawsOnlyTheCellsThatCanShowAndTheSamePicture) {
  GraphicsScope scope;
  ASSERT_EQ(scope.result, 0);
  sf::RenderWindow &window = *graphics().getWindow();
  // With a blue background a space is visible as well. The tall column relies on this: its 69
  // characters are far above the window, and only spaces reach it.
  graphics().setBackgroundColor(bw::BLUE);
  const std::string text = "The quick brown fox jumps over the lazy dog: 0123456789 {}[]()<>#@&%$";
  // The page is filled to at least 200 x 60 = 12000 characters, enough for the larger of the two
  // frames that use it, so their cells hold real text throughout.
  std::string page;
  while (page.size() < size_t{200} * 60) page += text;
  const int huge = 2000000000;
  // Adding half of the huge size to top - 2 gives about 3.1 billion, more than an int can hold. If
  // that sum wrapped round, the frame could land in the wrong place; it must simply show nothing.
  const int top = std::numeric_limits<int>::max();
  const struct {
    const char *what;
    bw::Position view;
    bw::Position at;
    bw::Frame frame;
    bool centered;
    bool shows;
  } cases[] = {
      {"a row two billion cells wide", bw::Position(0, 0), bw::Position(-5, 3),
       bw::Frame(huge, 1, text), false, true},
      {"a column two billion cells tall", bw::Position(0, 0), bw::Position(7, -1000000000),
       bw::Frame(1, huge, text), false, true},
      {"a frame over every edge", bw::Position(0, 0), bw::Position(-3, -2),
       bw::Frame(166, 52, page), false, true},
      {"a frame over every edge of a moved view", bw::Position(30, 4), bw::Position(25, 2),
       bw::Frame(200, 60, page), false, true},
      {"a centred frame past the end of the numbers", bw::Position(0, 0),
       bw::Position(top - 2, top - 2), bw::Frame(huge, huge, "xyz"), true, false},
  };
  for (const auto &c : cases) {
    bwtest::world().setView(bw::Box(c.view, 160, 48));
    window.clear(sf::Color::Black);
    EXPECT_EQ(graphics().drawFrame(c.at, c.frame, c.centered, bw::YELLOW), 0) << c.what;
    const sf::Image clamped = grab();
    window.clear(sf::Color::Black);
    // The helper knows nothing of centring, and the centred case lies wholly outside the view, so
    // the picture to match there is the cleared window.
    if (!c.centered) drawEveryCellThatCouldShow(c.at, c.frame, bw::YELLOW);
    const sf::Image whole = grab();

    EXPECT_EQ(bwtest::differingPixels(clamped, whole), 0) << c.what;
    // Two black pictures would also count as equal, so this checks that each case draws something
    // exactly when it should.
    EXPECT_EQ(pixelsNotBlack(clamped) > 0, c.shows) << c.what;
  }
}

// The frame has 4 * 10^18 cells, so the test would never finish if drawFrame kept going after a
// failed cell. The single log line shows that it gives up at once.
TEST(GraphicsManager, AHugeFrameWithoutAWindowStopsAtItsFirstCell) {
  bwtest::ScopedLog log;
  EXPECT_EQ(graphics().drawFrame(bw::Position(5, 5), bw::Frame(2000000000, 2000000000, "ab"), false,
                                 bw::RED),
            -1);
  EXPECT_EQ(bwtest::logMessages(), Lines{"Called GraphicsManager::drawCh without a window!"});
}
