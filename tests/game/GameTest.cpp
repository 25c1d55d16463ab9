/*
 * Checks what loadResources puts into the resource manager, what it prints when a data file is
 * absent, and which objects populateWorld creates. Loading tests start a GameSession with loading
 * switched off and then call loadResources themselves, so that its output can be captured and
 * files can be left out beforehand. The label tables at the top give the expected sprites, and the
 * missing-file test counts against the same list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameTestHelper.h"
#include "Instruction.h"
#include "Music.h"
#include "ObjectList.h"
#include "ObjectListIterator.h"
#include "ResourceManager.h"
#include "Sound.h"
#include "Sprite.h"
#include "WorldManager.h"
#include "game.h"

namespace {

// Output is compared as a whole, so the final line break matters: two notices must equal this text
// repeated twice.
const char *const NOTICE = "Failed to load resource!\nSee log for more details.\n";

const char *const SINGLE_SPRITES[] = {
    "instruction1", "instruction2", "the_gunwale", "the_forecastle", "the_deck", "the_brig",
    "the_hold",     "winrar",       "bullet_left", "bullet_right",   "dolphin",  "ground",
};
const char *const SET_SUFFIXES[] = {
    "", "_walk_left", "_walk_right", "_stab_left", "_stab_right", "_shoot_left", "_shoot_right",
};
const char *const SET_BASES[] = {"pirate1", "pirate2", "foe", "corporal"};

// Twelve single labels and four bases with seven suffixes each give 12 + 28 = 40 labels.
std::vector<std::string> allSpriteLabels() {
  std::vector<std::string> labels(std::begin(SINGLE_SPRITES), std::end(SINGLE_SPRITES));
  for (const char *base : SET_BASES) {
    for (const char *suffix : SET_SUFFIXES) {
      labels.push_back(std::string(base) + suffix);
    }
  }
  return labels;
}

/// Starts the managers without the named files and returns what loadResources printed.
std::string loadPrinting(GameSession &session) {
  (void)session;
  // The session is not used, but taking it as a parameter makes the caller have the managers
  // running. Capturing starts just before the load, so whatever start-up printed stays out of the
  // result.
  testing::internal::CaptureStdout();
  loadResources();
  return testing::internal::GetCapturedStdout();
}

std::string repeat(const std::string &text, int times) {
  std::string result;
  for (int i = 0; i < times; i++) result += text;
  return result;
}

}  // namespace

TEST(Game, LoadsFortySpritesTwoSoundsAndTheMusicSilently) {
  GameSession session(false);
  EXPECT_EQ(loadPrinting(session), "");
  bw::ResourceManager &resources = bw::ResourceManager::getInstance();
  const std::vector<std::string> labels = allSpriteLabels();
  ASSERT_EQ(labels.size(), 40u);
  for (const std::string &label : labels) {
    EXPECT_NE(resources.getSprite(label), nullptr) << label;
  }
  EXPECT_NE(resources.getSound("gunshot"), nullptr);
  EXPECT_NE(resources.getSound("swing"), nullptr);
  EXPECT_NE(resources.getMusic("theme"), nullptr);
  // Loading a known file under a new label adds a 41st sprite; the result 0 means success.
  EXPECT_EQ(resources.loadSprite("sprites/Dolphin.txt", "extra"), 0)
      << "the sprite table still has room";
}

TEST(Game, TheSecondHeroIsYellowAndTheCorporalsRedWhateverThePirateFileSays) {
  GameSession session(false);
  loadResources();
  bw::ResourceManager &resources = bw::ResourceManager::getInstance();
  for (const char *suffix : SET_SUFFIXES) {
    const bw::Sprite *pirate1 = resources.getSprite(std::string("pirate1") + suffix);
    const bw::Sprite *pirate2 = resources.getSprite(std::string("pirate2") + suffix);
    const bw::Sprite *corporal = resources.getSprite(std::string("corporal") + suffix);
    // Different pointers show that the two heroes do not share one sprite, so colouring the second
    // leaves the first alone.
    EXPECT_NE(pirate1, pirate2);
    EXPECT_EQ(pirate2->getColor(), bw::YELLOW) << suffix;
    EXPECT_EQ(corporal->getColor(), bw::RED) << suffix;
    EXPECT_NE(pirate1->getColor(), bw::YELLOW) << "the first hero keeps the file's colour";
  }
}

TEST(Game, AMissingFilePrintsTheNoticeOnceOrTwiceAndTheRestStillLoads) {
  struct Case {
    const char *missing;
    int notices;
    std::vector<std::string> absent;
  };
  // Notices do not count the lost labels. One pirate file serves three labels, yet its absence
  // prints two notices, while the missing sound prints one and costs no sprite at all.
  const std::vector<Case> cases = {
      {"sprites/Dolphin.txt", 2, {"dolphin"}},
      {"sounds/Swing.wav", 1, {}},
      {"sprites/Pirate1_Stab_Left.txt",
       2,
       {"pirate1_stab_left", "pirate2_stab_left", "corporal_stab_left"}},
      {"sprites/Hat_Walk_Left.txt", 1, {"foe_walk_left"}},
      {"sprites/Fancy_Ground.txt", 1, {"ground"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.missing);
    GameSession session(false, {c.missing});
    EXPECT_EQ(loadPrinting(session), repeat(NOTICE, c.notices));
    bw::ResourceManager &resources = bw::ResourceManager::getInstance();
    int loaded = 0;
    for (const std::string &label : allSpriteLabels()) {
      // The comparison adds 1 for a sprite that is there and 0 for a null one, so the pirate case
      // must end at 40 - 3 = 37.
      loaded += resources.getSprite(label) != nullptr;
    }
    EXPECT_EQ(loaded, 40 - static_cast<int>(c.absent.size()));
    for (const std::string &label : c.absent) {
      EXPECT_EQ(resources.getSprite(label), nullptr) << label;
    }
    // Both sides are truth values: the sound must be null in the sound case and present in the
    // others.
    EXPECT_EQ(resources.getSound("swing") == nullptr, std::string(c.missing) == "sounds/Swing.wav");
    EXPECT_NE(resources.getMusic("theme"), nullptr);
    for (const char *suffix : SET_SUFFIXES) {
      const bw::Sprite *pirate2 = resources.getSprite(std::string("pirate2") + suffix);
      const bw::Sprite *corporal = resources.getSprite(std::string("corporal") + suffix);
      // Null is expected for the suffix whose file was left out; the remaining sprites must still
      // have been recoloured.
      if (pirate2) {
        EXPECT_EQ(pirate2->getColor(), bw::YELLOW);
      }
      if (corporal) {
        EXPECT_EQ(corporal->getColor(), bw::RED);
      }
    }
  }
}

TEST(Game, TheOpeningWorldIsTheInstructionScreenWithItsDolphins) {
  GameSession session;
  populateWorld();
  // The iterator points at this list, so the list needs a name and must outlive it.
  const bw::ObjectList objects = bw::WorldManager::getInstance().getAllObjects();
  ASSERT_EQ(objects.getCount(), 5);
  bw::ObjectListIterator it(&objects);
  // A new iterator already stands on the first object, which must be the instruction screen; the
  // other four are the dolphins.
  EXPECT_NE(dynamic_cast<Instruction *>(it.currentObject()), nullptr);
  EXPECT_EQ(countType("Dolphin"), 4);
}
