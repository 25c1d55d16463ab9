/*
 * Checks that a sound loads a wave file into an SFML buffer, reports failure by its result and its
 * log lines, and passes play and stop on to the SFML sound.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Sound.h"
#include "TestObjects.h"
#include "ToneFile.h"

using Lines = std::vector<std::string>;

TEST(Sound, StartsWithoutLabelOrBuffer) {
  bw::Sound sound;
  EXPECT_EQ(sound.getLabel(), "");
  EXPECT_EQ(sound.getSound().getBuffer(), nullptr);
}

TEST(Sound, LoadsAWaveFileAndBindsItsBuffer) {
  bwtest::ScopedLog log;
  ASSERT_TRUE(bwtest::writeTone("tone.wav"));
  bw::Sound sound;
  EXPECT_EQ(sound.loadSound("tone.wav"), 0);
  // Asserted, because the next check reads through the pointer.
  ASSERT_NE(sound.getSound().getBuffer(), nullptr);
  EXPECT_EQ(sound.getSound().getBuffer()->getSampleCount(), 2205u);
  EXPECT_EQ(bwtest::logMessages(), (Lines{"Loading sound tone.wav"}));

  sound.setLabel("swing");
  EXPECT_EQ(sound.getLabel(), "swing");
  sound.play(false);
  EXPECT_FALSE(sound.getSound().getLoop());
  sound.stop();
  EXPECT_EQ(sound.getSound().getStatus(), sf::Sound::Stopped);
}

TEST(Sound, AFileThatCannotBeReadFailsWithTwoLines) {
  bwtest::ScopedLog log;
  bw::Sound sound;
  EXPECT_EQ(sound.loadSound("missing.wav"), -1);
  // The failed load leaves the sound without a buffer, just as it was when new.
  EXPECT_EQ(sound.getSound().getBuffer(), nullptr);
  EXPECT_EQ(bwtest::logMessages(),
            (Lines{"Loading sound missing.wav", "Failed to load sound missing.wav"}));
}
