/*
 * Checks the box's default value and how it treats negative extents: the setters log them and the
 * constructor does not, but both store them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Box.h"
#include "Position.h"
#include "TestObjects.h"

using bwtest::str;
using Lines = std::vector<std::string>;

TEST(Box, DefaultsToASingleCellAtTheOrigin) { EXPECT_EQ(str(bw::Box()), "(0,0) 0x0"); }

TEST(Box, ANegativeExtentIsLoggedAndKept) {
  bwtest::ScopedLog log;
  bw::Box box(bw::Position(5, 6), 3, 4);
  EXPECT_EQ(str(box), "(5,6) 3x4");

  box.setHorizontal(-2);
  box.setVertical(-1);
  EXPECT_EQ(str(box), "(5,6) -2x-1");
  // Compares the whole log, so it also shows that the valid constructor call above wrote nothing.
  EXPECT_EQ(bwtest::logMessages(),
            (Lines{"Trying to set Box's width to a negative number! (-2)",
                   "Trying to set Box's height to a negative number! (-1)"}));
}

TEST(Box, TheThreeValueConstructorStoresNegativeExtentsSilently) {
  bwtest::ScopedLog log;
  bw::Box box(bw::Position(1, 1), -4, -5);
  EXPECT_EQ(str(box), "(1,1) -4x-5");

  box.setCorner(bw::Position(2, 3));
  // Zero is an accepted extent: only values below it are logged.
  box.setHorizontal(0);
  box.setVertical(9);
  EXPECT_EQ(str(box), "(2,3) 0x9");
  EXPECT_TRUE(bwtest::logMessages().empty());
}
