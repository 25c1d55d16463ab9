/*
 * Drives the one shared resource manager through starting, loading, lookup, unloading, filling up
 * and shutting down, and checks return values, pointers and the exact log lines. Most tests build
 * a Resources, which writes small loadable files, starts the manager and shuts it down again when
 * the test ends. Where only part of the log matters, a test notes the message count first and
 * compares what comes after it. The capacity test runs once for each row of a table, so sprites,
 * sounds and music go through the same steps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LogManager.h"
#include "Music.h"
#include "Object.h"
#include "ResourceManager.h"
#include "Sound.h"
#include "Sprite.h"
#include "TestObjects.h"
#include "ToneFile.h"

using Lines = std::vector<std::string>;

namespace {

// The manager is a single instance for the whole process, so labels or a data folder left behind
// by one test would be seen by the next. Each test therefore ends with it shut down.
bw::ResourceManager &resources() { return bw::ResourceManager::getInstance(); }

/// A one-frame sprite file in the working folder.
void writeSprite(const std::string &path) {
  // The temporary stream closes at the end of this statement, so the file is complete before a
  // load reads it. The color red is what a later test reads back as bw::RED.
  std::ofstream(path) << "frames 1\nwidth 2\nheight 1\ncolor red\nab\nend\neof\n";
}

/// Started resources over a log in a temporary folder, with a sprite file "s.txt", a
/// sound "tone.wav" and a music file "tune.ogg" to load.
class Resources {
 public:
  // The log member is built before this body runs, so the files land in its temporary folder and
  // startUp() finds a running log.
  Resources() {
    writeSprite("s.txt");
    EXPECT_TRUE(bwtest::writeTone("tone.wav"));
    EXPECT_TRUE(bwtest::writeTone("tune.ogg"));
    resources().startUp();
  }
  // A destructor's body runs before its members are destroyed, so the manager shuts down while the
  // log still exists.
  ~Resources() { resources().shutDown(); }

 private:
  bwtest::ScopedLog log;
};

/// The log's messages from index `from` on.
Lines messagesFrom(std::size_t from) {
  // The start is clamped to the message count, so an index past the end gives an empty list
  // instead of an invalid iterator: from 5 with 3 messages yields none.
  Lines all = bwtest::logMessages();
  return Lines(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end());
}

}  // namespace

TEST(ResourceManager, IsNamedAndLogsStartAndStop) {
  bwtest::ScopedLog log;
  EXPECT_EQ(resources().getType(), "ResourceManager");
  EXPECT_FALSE(resources().isStarted());
  EXPECT_EQ(resources().startUp(), 0);
  EXPECT_TRUE(resources().isStarted());
  resources().shutDown();
  EXPECT_FALSE(resources().isStarted());
  EXPECT_EQ(bwtest::logMessages(),
            (Lines{"Resource manager starting up!", "Resource manager shutting down!"}));
}

// No ScopedLog is made here, since the missing log is the case under test. The notice goes to
// standard output, so capturing has to begin before startUp(), which still succeeds.
TEST(ResourceManager, StartingWithoutTheLogManagerPrintsANotice) {
  testing::internal::CaptureStdout();
  const int result = resources().startUp();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Starting up Resource manager without log manager!\n");
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(resources().isStarted());
  resources().shutDown();
}

// A label has to be unique only within its kind: a sprite and a sound are both loaded as "swing"
// and each getter returns its own.
TEST(ResourceManager, HandsOutEachResourceByItsLabel) {
  Resources started;
  ASSERT_EQ(resources().loadSprite("s.txt", "swing"), 0);
  ASSERT_EQ(resources().loadSound("tone.wav", "swing"), 0);
  ASSERT_EQ(resources().loadMusic("tune.ogg", "theme"), 0);

  ASSERT_NE(resources().getSprite("swing"), nullptr);
  EXPECT_EQ(resources().getSprite("swing")->getLabel(), "swing");
  ASSERT_NE(resources().getSound("swing"), nullptr);
  EXPECT_EQ(resources().getSound("swing")->getLabel(), "swing");
  ASSERT_NE(resources().getMusic("theme"), nullptr);
  EXPECT_EQ(resources().getMusic("theme")->getLabel(), "theme");

  // Lookup is case-sensitive, and a label known to one kind gives null when asked of another.
  EXPECT_EQ(resources().getSprite("Swing"), nullptr);
  EXPECT_EQ(resources().getSound("theme"), nullptr);
  EXPECT_EQ(resources().getMusic("swing"), nullptr);
}

// Each load builds a sprite of its own, even from the same file, so recoloring the second leaves
// the first with the red it was read with.
TEST(ResourceManager, OneFileUnderTwoLabelsGivesIndependentSprites) {
  Resources started;
  ASSERT_EQ(resources().loadSprite("s.txt", "pirate1"), 0);
  ASSERT_EQ(resources().loadSprite("s.txt", "pirate2"), 0);
  resources().getSprite("pirate2")->setColor(bw::YELLOW);
  EXPECT_NE(resources().getSprite("pirate1"), resources().getSprite("pirate2"));
  EXPECT_EQ(resources().getSprite("pirate1")->getColor(), bw::RED);
}

TEST(ResourceManager, ASecondLoadUnderALabelFailsBeforeOpeningTheFile) {
  Resources started;
  ASSERT_EQ(resources().loadSprite("s.txt", "a"), 0);
  ASSERT_EQ(resources().loadSound("tone.wav", "a"), 0);
  ASSERT_EQ(resources().loadMusic("tune.ogg", "a"), 0);
  // Counted after the loads that succeed, so that only the lines of the refused ones are compared
  // below.
  const std::size_t before = bwtest::logMessages().size();

  EXPECT_EQ(resources().loadSprite("s.txt", "a"), -1);
  EXPECT_EQ(resources().loadSound("tone.wav", "a"), -1);
  EXPECT_EQ(resources().loadMusic("tune.ogg", "a"), -1);
  // The list is exact. A load that gets as far as the file logs a line such as "Reading in
  // missing.txt sprite file." first, so the absence of such lines shows that the label is checked
  // before the file.
  EXPECT_EQ(
      messagesFrom(before),
      (Lines{"Tried to load a sprite with the same label (a) as an already loaded sprite!",
             "Tried to load a sound with the same label (a) as an already loaded sound!",
             "Tried to load a music file with the same label (a) as an already loaded music!"}));
}

// The middle one of three sprites is removed, and the pointers to its neighbors have to stay the
// same, because callers such as objects keep them.
TEST(ResourceManager, UnloadingDeletesOneSpriteAndKeepsTheOthers) {
  Resources started;
  for (const char *label : {"A", "B", "C"}) ASSERT_EQ(resources().loadSprite("s.txt", label), 0);
  bw::Sprite *a = resources().getSprite("A");
  bw::Sprite *c = resources().getSprite("C");
  const std::size_t before = bwtest::logMessages().size();

  EXPECT_EQ(resources().unloadSprite("B"), 0);
  EXPECT_EQ(resources().unloadSprite("B"), -1);
  // One line for two calls: unloading a label that is no longer held returns -1 and logs nothing.
  EXPECT_EQ(messagesFrom(before), (Lines{"Deleting sprite B"}));
  EXPECT_EQ(resources().getSprite("A"), a);
  EXPECT_EQ(resources().getSprite("B"), nullptr);
  EXPECT_EQ(resources().getSprite("C"), c);

  EXPECT_EQ(resources().loadSprite("s.txt", "B"), 0);
  EXPECT_NE(resources().getSprite("B"), nullptr);
}

TEST(ResourceManager, ASpriteAnObjectShowsIsNotUnloaded) {
  Resources started;
  bwtest::WorldScope world;
  ASSERT_EQ(resources().loadSprite("s.txt", "A"), 0);
  bw::Sprite *a = resources().getSprite("A");
  // Declared after the world and the resources, so it is destroyed before both, as locals go in
  // reverse order.
  bw::Object shower;
  shower.setSprite(a);
  const std::size_t before = bwtest::logMessages().size();

  // A refused unload leaves the sprite at the same address, so the object's pointer stays valid.
  EXPECT_EQ(resources().unloadSprite("A"), -1);
  EXPECT_EQ(resources().getSprite("A"), a);
  shower.setSprite(nullptr);
  EXPECT_EQ(resources().unloadSprite("A"), 0);
  EXPECT_EQ(messagesFrom(before),
            (Lines{"Not deleting sprite A: an object still shows it!", "Deleting sprite A"}));
}

TEST(ResourceManager, ASpriteIsRefusedUntilTheLastObjectShowingItLetsGo) {
  Resources started;
  bwtest::WorldScope world;
  ASSERT_EQ(resources().loadSprite("s.txt", "A"), 0);
  ASSERT_EQ(resources().loadSprite("s.txt", "B"), 0);
  // Held by pointer so that one object can be destroyed in the middle of the test while the other
  // lives on.
  auto changing = std::make_unique<bw::Object>();
  auto dying = std::make_unique<bw::Object>();
  changing->setSprite(resources().getSprite("A"));
  dying->setSprite(resources().getSprite("A"));
  const std::size_t before = bwtest::logMessages().size();

  // Switching sprites has to give up A and take hold of B. A then has one object left showing it
  // and B has gained one, so both unloads are refused.
  changing->setSprite(resources().getSprite("B"));
  EXPECT_EQ(resources().unloadSprite("A"), -1);
  EXPECT_EQ(resources().unloadSprite("B"), -1);
  // Destroying an object has to release its sprite just as setSprite() does. It was the last one
  // showing A, so the next unload succeeds.
  dying.reset();
  EXPECT_EQ(resources().unloadSprite("A"), 0);
  EXPECT_EQ(messagesFrom(before),
            (Lines{"Not deleting sprite A: an object still shows it!",
                   "Not deleting sprite B: an object still shows it!", "Deleting sprite A"}));
}

TEST(ResourceManager, ASecondStartUpKeepsWhatIsLoaded) {
  Resources started;
  ASSERT_EQ(resources().loadSprite("s.txt", "a"), 0);
  ASSERT_EQ(resources().loadSound("tone.wav", "a"), 0);
  ASSERT_EQ(resources().loadMusic("tune.ogg", "a"), 0);
  bw::Sprite *sprite = resources().getSprite("a");

  // Starting a running manager again reports success but must not reset the tables: the sprite
  // keeps its address and its label stays taken.
  EXPECT_EQ(resources().startUp(), 0);
  EXPECT_EQ(resources().getSprite("a"), sprite);
  EXPECT_NE(resources().getSound("a"), nullptr);
  EXPECT_NE(resources().getMusic("a"), nullptr);
  EXPECT_EQ(resources().loadSprite("s.txt", "a"), -1);  // still taken
}

TEST(ResourceManager, UnloadingSoundsAndMusicWritesNothing) {
  Resources started;
  ASSERT_EQ(resources().loadSound("tone.wav", "gunshot"), 0);
  ASSERT_EQ(resources().loadSound("tone.wav", "swing"), 0);
  ASSERT_EQ(resources().loadMusic("tune.ogg", "theme"), 0);
  bw::Sound *swing = resources().getSound("swing");
  const std::size_t before = bwtest::logMessages().size();

  EXPECT_EQ(resources().unloadSound("gunshot"), 0);
  EXPECT_EQ(resources().unloadSound("gunshot"), -1);
  EXPECT_EQ(resources().unloadMusic("theme"), 0);
  EXPECT_EQ(resources().unloadMusic("theme"), -1);
  // Neither the successful unloads nor the failed ones log a line, unlike sprites, whose deletion
  // is logged.
  EXPECT_EQ(messagesFrom(before), Lines{});
  EXPECT_EQ(resources().getSound("gunshot"), nullptr);
  EXPECT_EQ(resources().getSound("swing"), swing);
  EXPECT_EQ(resources().getMusic("theme"), nullptr);
  EXPECT_EQ(resources().loadMusic("tune.ogg", "theme"), 0);
}

/// One of the manager's three stores, as the capacity table sees it.
struct StoreCase {
  // Also the suffix of the generated test's name, so it may hold only characters that GoogleTest
  // accepts there.
  const char *name;
  int capacity;
  const char *file;     // a file that loads
  const char *missing;  // a file that does not exist
  // Wraps the load of one kind, as holds wraps its getter, so that one test body can drive all
  // three stores.
  std::function<int(const std::string &path, const std::string &label)> load;
  std::function<bool(const std::string &label)> holds;
  Lines failed;      // what a load of the missing file logs
  std::string full;  // what a load into the full store logs
};

class StoreCapacity : public testing::TestWithParam<StoreCase> {};

// A load that fails keeps its slot free: the store still takes its whole capacity, then
// refuses the next load with its full message, even one under a label it holds.
TEST_P(StoreCapacity, AFailedLoadKeepsItsSlotFreeUntilTheStoreIsFull) {
  const StoreCase &store = GetParam();
  Resources started;
  // Leaves exactly one slot free: a capacity of 1000 is filled with r0 to r998.
  for (int i = 0; i < store.capacity - 1; i++)
    ASSERT_EQ(store.load(store.file, "r" + std::to_string(i)), 0) << i;
  std::size_t before = bwtest::logMessages().size();

  // Had the failed load used up the last free slot, the load of "last" below would be refused.
  EXPECT_EQ(store.load(store.missing, "missing"), -1);
  EXPECT_EQ(messagesFrom(before), store.failed);
  EXPECT_FALSE(store.holds("missing"));

  EXPECT_EQ(store.load(store.file, "last"), 0);
  // Counted again, to pass over what loading "last" has logged.
  before = bwtest::logMessages().size();
  EXPECT_EQ(store.load(store.file, "one too many"), -1);
  // The label r0 is taken as well, yet the full message is expected, so the capacity is checked
  // before the label.
  EXPECT_EQ(store.load(store.file, "r0"), -1);
  EXPECT_EQ(messagesFrom(before), (Lines{store.full, store.full}));
  EXPECT_TRUE(store.holds("last"));
  EXPECT_FALSE(store.holds("one too many"));
}

INSTANTIATE_TEST_SUITE_P(
    ResourceManager, StoreCapacity,
    testing::Values(
        StoreCase{"Sprites",
                  bw::MAX_SPRITES,
                  "s.txt",
                  "missing.txt",
                  [](const std::string &path, const std::string &label) {
                    return resources().loadSprite(path, label);
                  },
                  [](const std::string &label) { return resources().getSprite(label) != nullptr; },
                  {"Reading in missing.txt sprite file.", "ResourceManager unable to load sprite!"},
                  "ResourceManager is full of sprites (1000)!"},
        StoreCase{"Sounds",
                  bw::MAX_SOUNDS,
                  "tone.wav",
                  "missing.wav",
                  [](const std::string &path, const std::string &label) {
                    return resources().loadSound(path, label);
                  },
                  [](const std::string &label) { return resources().getSound(label) != nullptr; },
                  {"Loading sound missing.wav", "Failed to load sound missing.wav",
                   "Failed to load sound!"},
                  "Trying to load one too many sounds."},
        StoreCase{"Music",
                  bw::MAX_MUSIC,
                  "tune.ogg",
                  "missing.ogg",
                  [](const std::string &path, const std::string &label) {
                    return resources().loadMusic(path, label);
                  },
                  [](const std::string &label) { return resources().getMusic(label) != nullptr; },
                  {"Loading music file missing.ogg", "Failed to load missing.ogg",
                   "Failed to load music!"},
                  "Trying to load one too many pieces of music."}),
    [](const testing::TestParamInfo<StoreCase> &row) { return std::string(row.param.name); });

TEST(ResourceManager, ShutDownDeletesEverythingAndEmptiesTheTables) {
  Resources started;
  ASSERT_EQ(resources().loadSprite("s.txt", "a"), 0);
  ASSERT_EQ(resources().loadSound("tone.wav", "a"), 0);
  ASSERT_EQ(resources().loadMusic("tune.ogg", "a"), 0);

  // The manager is stopped by hand while the fixture is still alive. The getters are then asked on
  // a stopped manager and have to return null.
  resources().shutDown();
  EXPECT_EQ(resources().getSprite("a"), nullptr);
  EXPECT_EQ(resources().getSound("a"), nullptr);
  EXPECT_EQ(resources().getMusic("a"), nullptr);

  // Loading under the old labels succeeds only if the tables were emptied. The restart also leaves
  // a running manager for the fixture's destructor to shut down.
  resources().startUp();
  EXPECT_EQ(resources().loadSprite("s.txt", "a"), 0);
  EXPECT_EQ(resources().loadSound("tone.wav", "a"), 0);
  EXPECT_EQ(resources().loadMusic("tune.ogg", "a"), 0);
}

TEST(ResourceManager, RelativePathsAreReadFromTheDataFolder) {
  // A bare log instead of Resources, which would put files of the same names in the working folder
  // and hide a load that ignored the data folder.
  bwtest::ScopedLog log;
  struct Case {
    std::string folder, path, expected;
  } cases[] = {
      {"", "sprites/a.txt", "sprites/a.txt"},
      {"/data", "sprites/a.txt", "/data/sprites/a.txt"},
      {"/data", "/elsewhere/a.txt", "/elsewhere/a.txt"},
  };
  // An empty folder leaves a path as it is, a relative path gets the folder and a slash in front,
  // and an absolute path ignores the folder.
  for (const Case &c : cases) {
    resources().setDataFolder(c.folder);
    EXPECT_EQ(resources().getDataFolder(), c.folder);
    EXPECT_EQ(resources().dataPath(c.path), c.expected) << c.folder << " | " << c.path;
  }

  // Every kind of resource is read from there; the working folder holds none of them.
  std::string folder;
  {
    // The files are written while this is the working folder. The second scratch folder then takes
    // its place, so the loads can succeed only through the data folder.
    bwtest::ScratchFolder data;
    writeSprite("s.txt");
    EXPECT_TRUE(bwtest::writeTone("tone.wav"));
    EXPECT_TRUE(bwtest::writeTone("tune.ogg"));
    folder = data.path().string();
    bwtest::ScratchFolder elsewhere;
    resources().setDataFolder(folder);
    resources().startUp();
    EXPECT_EQ(resources().loadSprite("s.txt", "s"), 0);
    EXPECT_EQ(resources().loadSound("tone.wav", "tone"), 0);
    EXPECT_EQ(resources().loadMusic("tune.ogg", "tune"), 0);
    resources().shutDown();
    // The setting outlives shutDown() in the shared manager, so it is put back for the tests that
    // follow.
    resources().setDataFolder("");
  }
  // The folder's path was copied to a string outside the block, because it is needed here after
  // the scratch folder is gone.
  const Lines messages = bwtest::logMessages();
  EXPECT_NE(
      std::find(messages.begin(), messages.end(), "Reading in " + folder + "/s.txt sprite file."),
      messages.end());
}
