/*
 * Checks the coordinate helpers: whether positions and boxes meet, where an object's box lies in
 * the world, the conversion between world and view, and arithmetic that stops at the int limits.
 * Most boxes and positions are compared as text made by str(). The conversions depend on the view
 * of the shared world manager, so the tests set it before they convert.
 */
#include <gtest/gtest.h>

#include <climits>

#include "Object.h"
#include "TestObjects.h"
#include "WorldManager.h"
#include "utility.h"

using bw::Box;
using bw::Position;
using bwtest::str;

TEST(Utility, PositionsIntersectOnlyAtTheSameCell) {
  EXPECT_TRUE(bw::positionsIntersect(Position(3, 4), Position(3, 4)));
  EXPECT_FALSE(bw::positionsIntersect(Position(3, 4), Position(4, 4)));
  EXPECT_FALSE(bw::positionsIntersect(Position(3, 4), Position(3, 5)));
}

TEST(Utility, BoxesIntersectWhenTheyShareACellEdgesIncluded) {
  struct Case {
    const char *what;
    Box a;
    Box b;
    bool intersect;
  };
  // A box covers one cell more than its size says: width 3 from column 0 covers columns 0 to 3, so
  // it meets a box at column 3 but not one at column 4. A negative size reaches the other way:
  // width -2 from column 5 covers columns 3 to 5.
  const Case cases[] = {
      {"same single cell", Box(Position(4, 2), 0, 0), Box(Position(4, 2), 0, 0), true},
      {"neighbouring single cells", Box(Position(4, 2), 0, 0), Box(Position(5, 2), 0, 0), false},
      {"shared edge column", Box(Position(0, 0), 3, 0), Box(Position(3, 0), 2, 0), true},
      {"one empty column apart", Box(Position(0, 0), 3, 0), Box(Position(4, 0), 2, 0), false},
      {"shared edge row", Box(Position(0, 0), 2, 2), Box(Position(1, 2), 2, 2), true},
      {"one empty row apart", Box(Position(0, 0), 2, 2), Box(Position(1, 3), 2, 2), false},
      {"one inside the other", Box(Position(0, 0), 10, 10), Box(Position(4, 4), 1, 1), true},
      {"crossing", Box(Position(0, 3), 10, 0), Box(Position(5, 0), 0, 10), true},
      {"columns meet, rows apart", Box(Position(0, 0), 5, 1), Box(Position(2, 5), 1, 1), false},
      {"rows meet, columns apart", Box(Position(0, 0), 1, 5), Box(Position(5, 2), 1, 1), false},
      {"negative width reaches left", Box(Position(5, 0), -2, 0), Box(Position(3, 0), 0, 0), true},
      {"negative width ends there", Box(Position(5, 0), -2, 0), Box(Position(2, 0), 0, 0), false},
      {"negative height reaches up", Box(Position(0, 5), 0, -3), Box(Position(0, 2), 0, 0), true},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(bw::boxIntersectsBox(c.a, c.b), c.intersect) << c.what;
    // The answer must not depend on the order of the boxes.
    EXPECT_EQ(bw::boxIntersectsBox(c.b, c.a), c.intersect) << c.what << " (swapped)";
  }
}

TEST(Utility, WorldBoxPlacesTheObjectsBoxAtItsPosition) {
  bw::Object object;
  object.setPosition(Position(10, 5));
  object.setBox(Box(Position(0, 0), 2, 1));
  EXPECT_EQ(str(bw::getWorldBox(&object)), "(10,5) 2x1");
  EXPECT_EQ(str(bw::getWorldBox(&object, Position(20, 7))), "(20,7) 2x1");

  // The box's corner is an offset from the object's position: (10,5) plus (-1,2) gives (9,7).
  object.setBox(Box(Position(-1, 2), 3, 0));
  EXPECT_EQ(str(bw::getWorldBox(&object)), "(9,7) 3x0");

  object.setCentered(true);  // centring is for drawing only
  EXPECT_EQ(str(bw::getWorldBox(&object)), "(9,7) 3x0");
}

TEST(Utility, ViewCoordinatesAreRelativeToTheViewCorner) {
  bwtest::world().setView(Box(Position(30, 4), 160, 48));
  // The view's corner is subtracted: (35 - 30, 10 - 4) is (5,6). Places left of or above the view
  // come out negative and are not clamped.
  EXPECT_EQ(str(bw::worldToView(Position(35, 10))), "(5,6)");
  EXPECT_EQ(str(bw::viewToWorld(Position(5, 6))), "(35,10)");
  EXPECT_EQ(str(bw::worldToView(Position(20, 1))), "(-10,-3)");
  EXPECT_EQ(str(bw::viewToWorld(Position(-10, -3))), "(20,1)");
}

TEST(Utility, CoordinatesSaturateAtTheIntLimits) {
  const int most = INT_MAX;
  const int least = INT_MIN;
  EXPECT_EQ(bw::saturatedAdd(most, 1), most);
  EXPECT_EQ(bw::saturatedAdd(least, -1), least);
  EXPECT_EQ(bw::saturatedSubtract(least, 1), least);
  EXPECT_EQ(bw::saturatedSubtract(most, least), most);
  // Two extreme operands whose sum fits are added exactly, without saturating.
  EXPECT_EQ(bw::saturatedAdd(most, least), -1);
  // The limit is widened to 64 bits before the addition, since adding 1 to INT_MAX as an int would
  // overflow.
  EXPECT_EQ(bw::clampToInt(int64_t{most} + 1), most);
  EXPECT_EQ(bw::clampToInt(int64_t{least} - 1), least);
  EXPECT_EQ(bw::clampToInt(-7), -7);

  // A box reaching past the limit still meets the boxes at the limit, and no others.
  const Box edge(Position(most - 1, least), 5, 5);
  // The right edge would be most + 4 and is held at most, so the box covers just the last two
  // columns.
  EXPECT_TRUE(bw::boxIntersectsBox(edge, Box(Position(most, least), 0, 0)));
  EXPECT_TRUE(
      bw::boxIntersectsBox(Box(Position(least, most), -5, -5), Box(Position(least, most), 0, 0)));
  EXPECT_FALSE(bw::boxIntersectsBox(edge, Box(Position(least, least), 5, 5)));

  bw::Object object;
  object.setPosition(Position(most, least));
  // Position plus offset passes the limit on both axes, so the corner stays at the limits and the
  // size is kept.
  object.setBox(Box(Position(3, -3), 2, 2));
  EXPECT_EQ(str(bw::getWorldBox(&object)), "(2147483647,-2147483648) 2x2");

  bwtest::world().setView(Box(Position(30, -4), 160, 48));
  // Here least - 30 and most + 4 both saturate; on the way back it is most + 30 and least - 4.
  EXPECT_EQ(str(bw::worldToView(Position(least, most))), "(-2147483648,2147483647)");
  EXPECT_EQ(str(bw::viewToWorld(Position(most, least))), "(2147483647,-2147483648)");
}

TEST(Utility, ToStringWritesDecimalText) {
  EXPECT_EQ(bw::toString(-42), "-42");
  EXPECT_EQ(bw::toString(0), "0");
  EXPECT_EQ(bw::toString(2147483647), "2147483647");
}
