/*
 * Checks a view object's defaults, its place on the screen, its answer to view events and the
 * cells it draws. Objects made by item() belong to the world, so each test opens a WorldScope
 * first and lets it delete them. The drawing tests open a GraphicsScope before that, so that the
 * graphics outlast the objects. They set a blue background, which drawnCells() looks for to turn
 * the picture into text.
 */
#include <gtest/gtest.h>

#include <SFML/Graphics.hpp>
#include <string>

#include "EventStep.h"
#include "EventView.h"
#include "TestObjects.h"
#include "ViewObject.h"
#include "WindowPixels.h"
#include "WorldManager.h"

using bwtest::backgroundRow;
using bwtest::str;

namespace {

/// A view object in the world, labelled and valued.
bw::ViewObject *item(const std::string &label, int value) {
  // The new object enters the world by itself, so the returned pointer is only borrowed and must
  // not be deleted by the test.
  auto *view_object = new bw::ViewObject;
  view_object->setViewString(label);
  view_object->setValue(value);
  return view_object;
}

/// Rows first to last of columns 70 to 89 as text: '#' for each cell the item drew.
std::string drawnCells(bw::ViewObject *view_object, int first_row, int last_row) {
  // Clearing to black removes earlier drawing, so blue is found only in cells that this draw()
  // filled.
  bwtest::graphics().getWindow()->clear(sf::Color::Black);
  view_object->draw();
  const sf::Image image = bwtest::grab();
  std::string text;
  for (int row = first_row; row <= last_row; row++)
    text += backgroundRow(image, row, 70, 89, sf::Color::Blue) + "\n";
  return text;
}

}  // namespace

TEST(ViewObject, StartsAsAnIntangibleTopItemAtTheTopCentre) {
  bwtest::WorldScope scope;
  bw::ViewObject *view_object = item("", 0);
  EXPECT_EQ(view_object->getType(), "ViewObject");
  EXPECT_EQ(view_object->getSolidness(), bw::INTANGIBLE);
  EXPECT_EQ(view_object->getAltitude(), 4);
  EXPECT_EQ(view_object->getViewString(), "");
  EXPECT_EQ(view_object->getValue(), 0);
  EXPECT_TRUE(view_object->getBorder());
  EXPECT_EQ(view_object->getColor(), bw::WHITE);
  EXPECT_EQ(view_object->getLocation(), bw::TOP_CENTER);
  EXPECT_EQ(str(view_object->getPosition()), "(80,1)");
  EXPECT_EQ(bwtest::names(bwtest::world().getAllObjects()),
            (std::vector<std::string>{"ViewObject"}));
}

TEST(ViewObject, PlacesItselfFromTheViewSizeOneRowHigherWithoutBorder) {
  bwtest::WorldScope scope;
  bw::ViewObject *view_object = item("Score", 12);
  // The places fit sixths of the view cut to whole cells: 160 / 6 gives column 26, 160 * 5 / 6
  // gives 133 and 48 * 5 / 6 gives row 40. The last two locations, 7 and -1, are no named places
  // and give the origin with or without a border.
  const struct {
    int location;
    std::string boxed;
    std::string plain;
  } cases[] = {
      {bw::TOP_LEFT, "(26,1)", "(26,0)"},
      {bw::TOP_CENTER, "(80,1)", "(80,0)"},
      {bw::TOP_RIGHT, "(133,1)", "(133,0)"},
      {bw::CENTER_CENTER, "(80,24)", "(80,23)"},
      {bw::BOTTOM_LEFT, "(26,40)", "(26,39)"},
      {bw::BOTTOM_CENTER, "(80,40)", "(80,39)"},
      {bw::BOTTOM_RIGHT, "(133,40)", "(133,39)"},
      {7, "(0,0)", "(0,0)"},
      {-1, "(0,0)", "(0,0)"},
  };
  for (const auto &c : cases) {
    const auto location = static_cast<bw::ViewObjectLocation>(c.location);
    view_object->setBorder(true);
    view_object->setLocation(location);
    EXPECT_EQ(str(view_object->getPosition()), c.boxed) << "location " << c.location;
    EXPECT_EQ(view_object->getLocation(), location);
    // Dropping the border must move the item up by itself, without a new setLocation(). Setting
    // the location again afterwards must give the same row, not one higher still.
    view_object->setBorder(false);
    EXPECT_EQ(str(view_object->getPosition()), c.plain) << "location " << c.location;
    view_object->setLocation(location);
    EXPECT_EQ(str(view_object->getPosition()), c.plain) << "location " << c.location;
  }

  // Setting the border to what it is already moves nothing.
  view_object->setLocation(bw::TOP_CENTER);
  view_object->setBorder(true);
  // A place that no location gives shows whether the repeated setBorder(true) moves the item: a
  // fresh placement would return it to (80,1).
  view_object->setPosition(bw::Position(5, 5));
  view_object->setBorder(true);
  EXPECT_EQ(str(view_object->getPosition()), "(5,5)");

  // The place comes from the view's size when it is set, in whole cells.
  bwtest::world().setView(bw::Box(bw::Position(0, 0), 100, 30));
  // In a view of 100 x 30 the same sixths give 100 * 5 / 6 = 83 and 30 * 5 / 6 = 25.
  view_object->setLocation(bw::BOTTOM_RIGHT);
  EXPECT_EQ(str(view_object->getPosition()), "(83,25)");
}

TEST(ViewObject, TakesOnlyViewEventsWithItsExactLabel) {
  bwtest::WorldScope scope;
  bw::ViewObject *view_object = item("Score", 12);
  // The cases run in order on one object, so each value builds on the last. True adds and false
  // replaces: 12 + 5 is 17, then 5 is set, then 5 - 8 is -3. The others differ in case, in a
  // trailing blank or in having no label given, and leave -3.
  const struct {
    bw::EventView event;
    int taken;
    int value;
  } cases[] = {
      {bw::EventView("Score", 5, true), 1, 17},    {bw::EventView("Score", 5, false), 1, 5},
      {bw::EventView("Score", -8, true), 1, -3},   {bw::EventView("score", 40, false), 0, -3},
      {bw::EventView("Score ", 40, false), 0, -3}, {bw::EventView(), 0, -3},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(view_object->eventHandler(&c.event), c.taken) << c.event.getTag();
    EXPECT_EQ(view_object->getValue(), c.value) << c.event.getTag();
  }
  const bw::EventStep step(3);
  EXPECT_EQ(view_object->eventHandler(&step), 0);

  // Sent to the whole world, it reaches every item with the label.
  bw::ViewObject *other = item("Score", 100);
  item("Lives", 3);
  const bw::EventView add("Score", 1, true);
  // The result counts the objects the event was sent to, so "Lives" is included although it
  // ignores the event.
  EXPECT_EQ(bwtest::world().onEvent(&add), 3);
  EXPECT_EQ(view_object->getValue(), -2);
  EXPECT_EQ(other->getValue(), 101);
}

TEST(ViewObject, DrawsItsLabelAndValueCentredInABoxOfDashes) {
  bwtest::GraphicsScope graphics;
  ASSERT_EQ(graphics.result, 0);
  bwtest::graphics().setBackgroundColor(bw::BLUE);
  bwtest::WorldScope scope;
  bw::ViewObject *view_object = item("Score", 12);
  // The text colour must differ from the blue background, so that glyph pixels can be told from
  // filled cells.
  view_object->setColor(bw::YELLOW);

  // Columns 70 to 89 of rows 0 to 2: the text from 74 to 85, dashes from 75 to 84.
  testing::internal::CaptureStdout();
  EXPECT_EQ(drawnCells(view_object, 0, 2),
            ".....##########.....\n"
            "....############....\n"
            ".....##########.....\n");
  // drawnCells() draws once, so exactly one line is expected. Fetching the text also ends the
  // capture.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Drawing view object\n");

  // Without the border only "Score 12" is left, eight cells, and it moves up to row 0.
  view_object->setBorder(false);
  EXPECT_EQ(drawnCells(view_object, 0, 1),
            "......########......\n"
            "....................\n");

  view_object->setBorder(true);
  // An empty label still leaves the blank before the value, so the text is six cells wide with
  // four dashes above and below.
  view_object->setViewString("");
  view_object->setValue(0);
  EXPECT_EQ(drawnCells(view_object, 0, 2),
            "........####........\n"
            ".......######.......\n"
            "........####........\n");

  // Glyphs where "| Score -7 |" has characters, none where it has blanks.
  view_object->setViewString("Score");
  // "| Score -7 |" has twelve characters like the text with 12, so it fills columns 74 to 85
  // again.
  view_object->setValue(-7);
  bwtest::graphics().getWindow()->clear(sf::Color::Black);
  view_object->draw();
  const sf::Image image = bwtest::grab();
  std::string glyphs;
  for (int x = 74; x <= 85; x++)
    glyphs += bwtest::pixelsOf(image, bw::Position(x, 1), sf::Color::Yellow) > 0 ? '#' : '.';
  EXPECT_EQ(glyphs, "#.#####.##.#");
}

TEST(ViewObject, StaysAtItsPlaceOnTheScreenWhenTheViewScrolls) {
  bwtest::GraphicsScope graphics;
  ASSERT_EQ(graphics.result, 0);
  bwtest::graphics().setBackgroundColor(bw::BLUE);
  bwtest::WorldScope scope;
  bwtest::world().setBoundary(bw::Box(bw::Position(0, 0), 400, 200));
  bw::ViewObject *view_object = item("Score", 12);
  const std::string expected =
      ".....##########.....\n"
      "....############....\n"
      ".....##########.....\n";
  EXPECT_EQ(drawnCells(view_object, 0, 2), expected);

  // Were the item treated as a place in the world, it would now appear at (80 - 30, 1 - 4), which
  // is (50,-3), outside the rows examined.
  bwtest::world().setView(bw::Box(bw::Position(30, 4), 160, 48));
  EXPECT_EQ(str(view_object->getPosition()), "(80,1)");
  EXPECT_EQ(drawnCells(view_object, 0, 2), expected);
}
