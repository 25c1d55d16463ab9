/*
 * Checks that a bw::Frame keeps a width, a height and one string of cells, and that copies share
 * nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "Frame.h"

TEST(Frame, ADefaultFrameIsEmpty) {
  bw::Frame frame;
  EXPECT_EQ(frame.getWidth(), 0);
  EXPECT_EQ(frame.getHeight(), 0);
  EXPECT_EQ(frame.getString(), "");
}

TEST(Frame, StoresRowsOneAfterAnotherUnchecked) {
  bw::Frame frame(3, 2, "abcdef");
  EXPECT_EQ(frame.getWidth(), 3);
  EXPECT_EQ(frame.getHeight(), 2);
  const std::string cells = frame.getString();
  EXPECT_EQ(cells.substr(0, 3), "abc");
  EXPECT_EQ(cells.substr(3, 3), "def");
  // A cell sits at row * width + column: row 1, column 1 of a frame 3 wide is index 4, the 'e'.
  EXPECT_EQ(cells[1 * frame.getWidth() + 1], 'e');

  // No check ties the string to the size.
  frame.setWidth(10);
  frame.setHeight(-2);
  frame.setString("x");
  EXPECT_EQ(frame.getWidth(), 10);
  EXPECT_EQ(frame.getHeight(), -2);
  EXPECT_EQ(frame.getString(), "x");
}

TEST(Frame, CopiesAreIndependent) {
  bw::Frame original(2, 1, "ab");
  bw::Frame copy = original;
  // Changing the copy must leave the original's cells and width alone.
  copy.setString("zz");
  copy.setWidth(5);
  EXPECT_EQ(original.getString(), "ab");
  EXPECT_EQ(original.getWidth(), 2);
}
