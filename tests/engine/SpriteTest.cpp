/*
 * Checks the frame store of a sprite. The capacity given to the constructor limits how many frames
 * addFrame() accepts, and getFrame() hands back a copy, or an empty frame where none was added.
 * Each test builds its own sprite, so no state passes between them.
 */
#include <gtest/gtest.h>

#include <string>

#include "Color.h"
#include "Frame.h"
#include "Sprite.h"

namespace {

bw::Frame letterFrame(char letter) { return bw::Frame(1, 1, std::string(1, letter)); }

}  // namespace

TEST(Sprite, StartsEmptyWhiteAndUnlabelled) {
  bw::Sprite sprite(3);
  EXPECT_EQ(sprite.getWidth(), 0);
  EXPECT_EQ(sprite.getHeight(), 0);
  EXPECT_EQ(sprite.getColor(), bw::WHITE);
  EXPECT_EQ(sprite.getLabel(), "bw::undefined_sprite");
  EXPECT_EQ(sprite.getFrameCount(), 0);
  EXPECT_EQ(sprite.getFrame(0).getString(), "");
}

TEST(Sprite, AddsFramesUpToItsCapacityInOrder) {
  bw::Sprite sprite(3);
  EXPECT_EQ(sprite.addFrame(letterFrame('a')), 0);
  EXPECT_EQ(sprite.addFrame(letterFrame('b')), 0);
  EXPECT_EQ(sprite.addFrame(letterFrame('c')), 0);
  EXPECT_EQ(sprite.addFrame(letterFrame('d')), -1);
  EXPECT_EQ(sprite.getFrameCount(), 3);
  EXPECT_EQ(sprite.getFrame(0).getString() + sprite.getFrame(1).getString() +
                sprite.getFrame(2).getString(),
            "abc");
}

TEST(Sprite, ASpriteWithoutCapacityRefusesEveryFrame) {
  // A negative capacity must behave like zero: the add is refused with -1 and the count stays 0.
  for (int capacity : {0, -1, -7}) {
    bw::Sprite sprite(capacity);
    EXPECT_EQ(sprite.addFrame(letterFrame('a')), -1) << capacity;
    EXPECT_EQ(sprite.getFrameCount(), 0) << capacity;
    EXPECT_EQ(sprite.getFrame(0).getString(), "") << capacity;
  }
}

TEST(Sprite, AnIndexOutsideTheAddedFramesGivesAnEmptyFrame) {
  bw::Sprite sprite(4);
  sprite.addFrame(bw::Frame(2, 1, "ab"));
  // With capacity 4 and one frame added, 1 and 3 lie within the capacity but hold no frame, while
  // 4 is the first index past it.
  for (int index : {-1, 1, 3, 4, 1000}) {
    bw::Frame frame = sprite.getFrame(index);
    EXPECT_EQ(frame.getWidth(), 0) << index;
    EXPECT_EQ(frame.getHeight(), 0) << index;
    EXPECT_EQ(frame.getString(), "") << index;
  }
}

TEST(Sprite, HandsOutCopiesOfItsFrames) {
  bw::Sprite sprite(1);
  bw::Frame added(2, 1, "ab");
  sprite.addFrame(added);
  // Neither changing the original after the add nor changing a returned frame may reach the stored
  // one.
  added.setString("xx");
  bw::Frame got = sprite.getFrame(0);
  got.setString("yy");
  EXPECT_EQ(sprite.getFrame(0).getString(), "ab");
}
