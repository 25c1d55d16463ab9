/*
 * Checks loading, labelling, playing and copying of a music stream, using tone files written on
 * the spot. The channel count tells a loaded stream from an empty one: 1 for the tone, 0 when
 * nothing was opened.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Music.h"
#include "TestObjects.h"
#include "ToneFile.h"

using Lines = std::vector<std::string>;

TEST(Music, OpensAnOggFileForStreaming) {
  bwtest::ScopedLog log;
  ASSERT_TRUE(bwtest::writeTone("theme.ogg"));
  bw::Music music;
  EXPECT_EQ(music.getLabel(), "");
  EXPECT_EQ(music.loadMusic("theme.ogg"), 0);
  EXPECT_EQ(music.getMusic()->getChannelCount(), 1u);
  EXPECT_EQ(bwtest::logMessages(), (Lines{"Loading music file theme.ogg"}));

  music.setLabel("theme");
  EXPECT_EQ(music.getLabel(), "theme");
  music.play(true);
  EXPECT_TRUE(music.getMusic()->getLoop());
  music.stop();
  EXPECT_EQ(music.getMusic()->getStatus(), sf::Music::Stopped);
}

TEST(Music, AFileThatCannotBeOpenedFailsWithTwoLines) {
  bwtest::ScopedLog log;
  bw::Music music;
  EXPECT_EQ(music.loadMusic("missing.ogg"), -1);
  EXPECT_EQ(bwtest::logMessages(),
            (Lines{"Loading music file missing.ogg", "Failed to load missing.ogg"}));
}

TEST(Music, ACopyIsAFreshEmptyStreamAndAssignmentChangesNothing) {
  bwtest::ScopedLog log;
  ASSERT_TRUE(bwtest::writeTone("theme.ogg"));
  bw::Music original;
  ASSERT_EQ(original.loadMusic("theme.ogg"), 0);
  original.setLabel("theme");

  // An sf::Music can't be copied, so the copy has a stream of its own, with no file and no label.
  bw::Music copy(original);
  EXPECT_EQ(copy.getLabel(), "");
  EXPECT_EQ(copy.getMusic()->getChannelCount(), 0u);
  EXPECT_NE(copy.getMusic(), original.getMusic());

  bw::Music target;
  target.setLabel("other");
  // Assignment leaves the target's label and its still empty stream as they were.
  target = original;
  EXPECT_EQ(target.getLabel(), "other");
  EXPECT_EQ(target.getMusic()->getChannelCount(), 0u);
  EXPECT_EQ(original.getLabel(), "theme");
}
