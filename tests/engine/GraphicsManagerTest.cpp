#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <SFML/Graphics.hpp>

#include "Frame.h"
#include "GraphicsManager.h"
#include "LogManager.h"
#include "TestObjects.h"
#include "WindowPixels.h"

using Lines = std::vector<std::string>;

using bwtest::backgroundRow;
using bwtest::cellOrigin;
using bwtest::graphics;
using bwtest::grab;
using bwtest::GraphicsScope;
using bwtest::pixelsOf;

namespace {

const char *const FONT_SOURCE = BW_SOURCE_DIR "/bw-font.ttf";

}  // namespace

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

TEST(GraphicsManager, TheWindowIsTheFullSizeWhereItFitsElseTheLargest4By3ThatDoes) {
  const struct {
    int usable_width, usable_height;
    sf::Vector2u expected;
  } cases[] = {
      {2048, 1536, {2048, 1536}}, {3840, 2160, {2048, 1536}}, {2560, 1400, {1864, 1398}},
      {1920, 1080, {1440, 1080}}, {1920, 1040, {1384, 1038}}, {1366, 768, {1024, 768}},
      {1280, 720, {960, 720}},    {2048, 1535, {2044, 1533}}, {800, 2000, {800, 600}},
      {2, 2, {4, 3}},             {0, -5, {4, 3}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(bw::fittedWindowSize(c.usable_width, c.usable_height, 2048, 1536), c.expected)
        << c.usable_width << "x" << c.usable_height;
}

TEST(GraphicsManager, EngineColoursMapToSfmlColoursAndAnyOtherValueToWhite) {
  const struct {
    int color;
    sf::Color expected;
  } cases[] = {
      {bw::BLACK, sf::Color(0, 0, 0)},       {bw::RED, sf::Color(255, 0, 0)},
      {bw::GREEN, sf::Color(0, 255, 0)},     {bw::YELLOW, sf::Color(255, 255, 0)},
      {bw::BLUE, sf::Color(0, 0, 255)},      {bw::MAGENTA, sf::Color(255, 0, 255)},
      {bw::CYAN, sf::Color(0, 255, 255)},    {bw::WHITE, sf::Color(255, 255, 255)},
      {8, sf::Color(255, 255, 255)},         {-1, sf::Color(255, 255, 255)},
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

TEST(GraphicsManager, StartUpWithoutADisplayFailsAndOpensNoWindow) {
  bwtest::ScopedLog log;
  std::filesystem::copy_file(FONT_SOURCE, bw::FONT_FILE_DEFAULT);
  const char *display = std::getenv("DISPLAY");
  const std::string old_display = display != nullptr ? display : "";
  setenv("DISPLAY", ":4321", 1);

  EXPECT_EQ(graphics().startUp(), -1);
  setenv("DISPLAY", old_display.c_str(), 1);
  EXPECT_EQ(graphics().getWindow(), nullptr);
  EXPECT_FALSE(graphics().isStarted());
  EXPECT_EQ(bwtest::logMessages(),
            (Lines{"GraphicsManager failed to start: SFML window didn't initialize."}));
}

TEST(GraphicsManager, StartUpWithoutTheFontFailsAndReleasesTheWindow) {
  bwtest::ScopedLog log;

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
  EXPECT_EQ(image.getPixel(o.x + 1, o.y + 8), sf::Color::Green);
  EXPECT_EQ(image.getPixel(o.x + 13, o.y + 8), sf::Color::Green);
  EXPECT_EQ(image.getPixel(o.x + 1, o.y + 38), sf::Color::Green);
  EXPECT_EQ(image.getPixel(o.x + 13, o.y + 38), sf::Color::Green);
  EXPECT_EQ(image.getPixel(o.x + 0, o.y + 20), sf::Color::Black);
  EXPECT_EQ(image.getPixel(o.x + 14, o.y + 20), sf::Color::Black);
  EXPECT_EQ(image.getPixel(o.x + 7, o.y + 7), sf::Color::Black);
  EXPECT_EQ(image.getPixel(o.x + 7, o.y + 39), sf::Color::Black);
  EXPECT_EQ(backgroundRow(image, 5, 8, 22, sf::Color::Green), "..#.........#..");

  // The glyph stands on the baseline, 25 pixels (the glyph size) below the cell's top.
  EXPECT_GT(pixelsOf(image, bw::Position(10, 5), sf::Color::Red), 4);
  EXPECT_EQ(image.getPixel(o.x + 7, o.y + 23), sf::Color::Red);
  EXPECT_EQ(image.getPixel(o.x + 7, o.y + 27), sf::Color::Green);
  EXPECT_GT(pixelsOf(image, bw::Position(20, 5), sf::Color::Red), 40);
  EXPECT_EQ(pixelsOf(image, bw::Position(22, 5), sf::Color::Red), 0);
}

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

TEST(GraphicsManager, DrawFrameDrawsRowsFromItsTopLeftOrHalfItsSizeFurtherWhenCentred) {
  GraphicsScope scope;
  ASSERT_EQ(scope.result, 0);
  graphics().setBackgroundColor(bw::MAGENTA);
  const bw::Frame frame(5, 3, "|| ||" "|||||" "| |||");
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
  EXPECT_EQ(graphics().drawFrame(bw::Position(10, 10), bw::Frame(3, 2, "||||"), false, bw::RED), 0);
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
  EXPECT_EQ(graphics().getBackgroundColor(), 8);
  graphics().drawCh(bw::Position(5, 5), ' ', bw::RED);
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
  EXPECT_EQ(image.getPixel(0, 0), sf::Color::Cyan);
  EXPECT_EQ(image.getPixel(2047, 1535), sf::Color::Cyan);
  EXPECT_EQ(image.getPixel(1000, 700), sf::Color::Cyan);
}

// Cells reach the window in one batch; they must look exactly as if each were drawn on
// its own as a rectangle shape under a one-character bold text.
TEST(GraphicsManager, BatchedCellsLookExactlyLikeCellByCellDrawing) {
  GraphicsScope scope;
  ASSERT_EQ(scope.result, 0);
  sf::RenderWindow &window = *graphics().getWindow();

  struct Cell {
    bw::Position where;
    char ch;
    bw::Color color;
    bw::Color background;
  };
  std::vector<Cell> cells;
  // Every char value, spread over the grid, overlapping its neighbours' glyphs.
  for (int i = 0; i < 256; i++)
    cells.push_back({bw::Position(3 + (i % 64) * 2, 2 + (i / 64) * 3), static_cast<char>(i),
                     static_cast<bw::Color>(i % 9), static_cast<bw::Color>((i / 9) % 9)});
  // Dense text, cells drawn twice, the grid's edges and cells partly or wholly off screen.
  const std::string text = "The quick brown fox jumps over the lazy dog: 0123456789 {}[]()<>#@&%$";
  for (size_t i = 0; i < text.size(); i++)
    cells.push_back({bw::Position(10 + int(i), 20), text[i], bw::YELLOW, bw::BLUE});
  for (size_t i = 0; i < text.size(); i++)
    cells.push_back({bw::Position(20 + int(i), 20), text[i], bw::RED, bw::BLACK});
  for (const bw::Position &where : {bw::Position(0, 0), bw::Position(159, 0), bw::Position(0, 47),
                                    bw::Position(159, 47), bw::Position(-1, 30), bw::Position(160, 30),
                                    bw::Position(80, -1), bw::Position(80, 48)})
    cells.push_back({where, 'W', bw::GREEN, bw::MAGENTA});

  window.clear(sf::Color::Black);
  for (const Cell &cell : cells) {
    graphics().setBackgroundColor(cell.background);
    ASSERT_EQ(graphics().drawCh(cell.where, cell.ch, cell.color), 0);
  }
  const sf::Image batched = grab();

  sf::Font font;
  ASSERT_TRUE(font.loadFromFile(FONT_SOURCE));
  sf::Text glyph("", font, 30);
  const float w = graphics().charWidth();
  const float h = graphics().charHeight();
  window.clear(sf::Color::Black);
  for (const Cell &cell : cells) {
    const bw::Position p = graphics().spacesToPixels(cell.where);
    sf::RectangleShape rectangle(sf::Vector2f(w, h - 1));
    rectangle.setFillColor(bw::brimwickColorToSFMLColor(cell.background));
    rectangle.setPosition(p.getX() + w / 2 - 5, p.getY() + h / 2 - 8);
    window.draw(rectangle);
    glyph.setString(cell.ch);
    glyph.setStyle(sf::Text::Bold);
    glyph.setCharacterSize(25);
    glyph.setFillColor(bw::brimwickColorToSFMLColor(cell.color));
    glyph.setPosition(static_cast<float>(p.getX()), static_cast<float>(p.getY()));
    window.draw(glyph);
  }
  const sf::Image single = grab();

  int differing = 0;
  std::ostringstream first;
  for (unsigned y = 0; y < batched.getSize().y; y++)
    for (unsigned x = 0; x < batched.getSize().x; x++)
      if (batched.getPixel(x, y) != single.getPixel(x, y)) {
        if (differing++ < 10)
          first << " (" << x << "," << y << ") " << bwtest::str(batched.getPixel(x, y)) << " vs "
                << bwtest::str(single.getPixel(x, y));
      }
  EXPECT_EQ(differing, 0) << "first differing pixels:" << first.str();

  // The comparison is not empty: the glyphs did draw.
  EXPECT_GT(pixelsOf(batched, bw::Position(10, 20), sf::Color::Yellow), 20);
}

namespace {

/// Draws a frame cell by cell with drawCh, every cell within three cells of the window's
/// edges: more than any cell can reach, so the picture is the frame's whole picture.
void drawEveryCellThatCouldShow(bw::Position at, const bw::Frame &frame, bw::Color color) {
  const bw::Position corner = bwtest::world().getView().getCorner();
  const std::string str = frame.getString();
  const int64_t width = frame.getWidth();
  const int64_t first_x = std::max<int64_t>(0, int64_t{corner.getX()} - 3 - at.getX());
  const int64_t last_x = std::min<int64_t>(width - 1, int64_t{corner.getX()} + 163 - at.getX());
  const int64_t first_y = std::max<int64_t>(0, int64_t{corner.getY()} - 3 - at.getY());
  const int64_t last_y =
      std::min<int64_t>(frame.getHeight() - 1, int64_t{corner.getY()} + 51 - at.getY());
  for (int64_t y = first_y; y <= last_y; y++) {
    for (int64_t x = first_x; x <= last_x; x++) {
      const size_t index = static_cast<size_t>(y * width + x);
      const char ch = index < str.size() ? str[index] : ' ';
      graphics().drawCh(bw::Position(static_cast<int>(at.getX() + x), static_cast<int>(at.getY() + y)),
                        ch, color);
    }
  }
}

int differingPixels(const sf::Image &a, const sf::Image &b) {
  int differing = 0;
  for (unsigned y = 0; y < a.getSize().y; y++)
    for (unsigned x = 0; x < a.getSize().x; x++)
      if (a.getPixel(x, y) != b.getPixel(x, y)) differing++;
  return differing;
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
  graphics().setBackgroundColor(bw::BLUE);
  const std::string text = "The quick brown fox jumps over the lazy dog: 0123456789 {}[]()<>#@&%$";
  std::string page;
  while (page.size() < 200 * 60) page += text;
  const int huge = 2000000000;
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
    if (!c.centered) drawEveryCellThatCouldShow(c.at, c.frame, bw::YELLOW);
    const sf::Image whole = grab();

    EXPECT_EQ(differingPixels(clamped, whole), 0) << c.what;
    EXPECT_EQ(pixelsNotBlack(clamped) > 0, c.shows) << c.what;
  }
}

TEST(GraphicsManager, AHugeFrameWithoutAWindowStopsAtItsFirstCell) {
  bwtest::ScopedLog log;
  EXPECT_EQ(graphics().drawFrame(bw::Position(5, 5), bw::Frame(2000000000, 2000000000, "ab"),
                                 false, bw::RED),
            -1);
  EXPECT_EQ(bwtest::logMessages(), Lines{"Called GraphicsManager::drawCh without a window!"});
}
