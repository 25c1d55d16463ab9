/*
 * Checks bw::Object on its own: its defaults, its ids, its place in the world, how velocity
 * becomes whole-cell steps, and how it shows and animates a sprite. Most tests set a state, call
 * one method repeatedly and compare the whole sequence of results, because steps and animation
 * depend on progress kept between calls. Sprites are built by a small helper, and text forms of
 * boxes and positions make the comparisons readable. Some tests expect exact ids, world contents
 * or log messages, so they rely on starting without leftovers from other tests.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Frame.h"
#include "Object.h"
#include "Sprite.h"
#include "TestObjects.h"
#include "WorldManager.h"

using bw::Object;
using bwtest::str;
using Lines = std::vector<std::string>;
using Steps = std::vector<int>;

namespace {

/// A sprite of the given number of frames, each width x height cells.
void fill(bw::Sprite &sprite, int frames, int width, int height) {
  // The sprite's own size is set as well as each frame's, since the box expected after setSprite
  // follows from it.
  sprite.setWidth(width);
  sprite.setHeight(height);
  // Frame i consists of one repeated letter, 'a' + i, so three frames of 4 x 2 cells hold eight
  // times a, b and c.
  for (int i = 0; i < frames; i++)
    sprite.addFrame(
        bw::Frame(width, height, std::string(static_cast<size_t>(width) * height, char('a' + i))));
}

// Asking for a step uses it up: each call moves the object's progress on, so a second call to this
// helper continues the sequence rather than repeating it.
Steps xSteps(Object &object, int count) {
  Steps steps;
  for (int i = 0; i < count; i++) steps.push_back(object.getXVelocityStep());
  return steps;
}

Steps ySteps(Object &object, int count) {
  Steps steps;
  for (int i = 0; i < count; i++) steps.push_back(object.getYVelocityStep());
  return steps;
}

}  // namespace

TEST(Object, StartsWithTheDocumentedDefaults) {
  Object object;
  EXPECT_EQ(object.getType(), "bw::undefined");
  EXPECT_EQ(str(object.getPosition()), "(0,0)");
  EXPECT_EQ(object.getAltitude(), 2);
  EXPECT_EQ(object.getXVelocity(), 0.0f);
  EXPECT_EQ(object.getYVelocity(), 0.0f);
  EXPECT_EQ(object.getSolidness(), bw::OVERLAPPING);
  EXPECT_EQ(object.getSprite(), nullptr);
  EXPECT_FALSE(object.isCentered());
  EXPECT_EQ(object.getSpriteIndex(), 0);
  EXPECT_EQ(object.getSpriteSlowdown(), 1);
  EXPECT_EQ(object.getSpriteSlowdownCount(), 0);
  EXPECT_EQ(str(object.getBox()), "(0,0) 0x0");
}

// The exact numbers hold only if the id counter starts afresh for this test. The first object is
// gone before the second is built, so a reused id would show up as another 1.
TEST(Object, IdsCountFromOneAndAreNeverReused) {
  {
    Object first;
    EXPECT_EQ(first.getId(), 1);
  }
  Object second;
  Object third;
  EXPECT_EQ(second.getId(), 2);
  EXPECT_EQ(third.getId(), 3);

  third.setId(99);
  EXPECT_EQ(third.getId(), 99);
}

// The types are set after the objects have joined, yet the world's list shows them, because it
// refers to the objects themselves. The comparison covers the whole list, so the world must be
// empty at the start.
TEST(Object, JoinsTheWorldWhenBuiltAndLeavesItWhenDestroyed) {
  auto first = std::make_unique<Object>();
  auto second = std::make_unique<Object>();
  first->setType("first");
  second->setType("second");
  EXPECT_EQ(bwtest::names(bwtest::world().getAllObjects()), (Lines{"first", "second"}));

  first.reset();
  EXPECT_EQ(bwtest::names(bwtest::world().getAllObjects()), (Lines{"second"}));
}

TEST(Object, AltitudeStaysWithinZeroToFour) {
  Object object;
  for (int altitude : {0, 1, 2, 3, 4}) {
    EXPECT_EQ(object.setAltitude(altitude), 0);
    EXPECT_EQ(object.getAltitude(), altitude);
  }
  // The loop above ended at 4, so a refused altitude has to leave 4 in place, not be clamped: -1
  // would otherwise become 0.
  for (int altitude : {-1, 5, 100}) {
    EXPECT_EQ(object.setAltitude(altitude), -1) << altitude;
    EXPECT_EQ(object.getAltitude(), 4) << altitude;
  }
}

// Overlapping objects count as solid although they don't block.
TEST(Object, OnlyIntangibleObjectsAreNotSolid) {
  Object object;
  EXPECT_EQ(object.setSolidness(bw::BLOCKING), 0);
  EXPECT_TRUE(object.isSolid());
  EXPECT_EQ(object.setSolidness(bw::OVERLAPPING), 0);
  EXPECT_TRUE(object.isSolid());
  EXPECT_EQ(object.setSolidness(bw::INTANGIBLE), 0);
  EXPECT_FALSE(object.isSolid());
  EXPECT_EQ(object.getSolidness(), bw::INTANGIBLE);
}

TEST(Object, VelocityTurnsIntoWholeCellSteps) {
  struct Case {
    float velocity;
    Steps steps;
  };
  // The first step comes early: after n steps the object has moved floor(n * |velocity|) + 1 cells
  // in the direction of the sign, or none at velocity 0. For 1.5 the totals are 2, 4, 5, 7, 8, 10,
  // which gives the steps 2, 2, 1, 2, 1, 2.
  const Case cases[] = {
      {0.0f, {0, 0, 0}},           {0.5f, {1, 1, 0, 1, 0, 1}}, {0.25f, {1, 0, 0, 1, 0, 0, 0, 1}},
      {1.0f, {2, 1, 1}},           {2.0f, {3, 2, 2}},          {1.5f, {2, 2, 1, 2, 1, 2}},
      {-0.5f, {-1, -1, 0, -1, 0}}, {-1.0f, {-2, -1, -1}},
  };
  for (const Case &c : cases) {
    Object horizontal, vertical;
    horizontal.setXVelocity(c.velocity);
    vertical.setYVelocity(c.velocity);
    const int count = int(c.steps.size());
    EXPECT_EQ(xSteps(horizontal, count), c.steps) << "x velocity " << c.velocity;
    EXPECT_EQ(ySteps(vertical, count), c.steps) << "y velocity " << c.velocity;
    // The horizontal object has already taken its x steps, so progress shared between the axes
    // would show here.
    EXPECT_EQ(ySteps(horizontal, 2), (Steps{0, 0})) << "the other axis stays";
  }
}

TEST(Object, ChangingTheVelocityKeepsTheProgressTowardsTheNextCell) {
  Object object;
  object.setXVelocity(0.25f);
  EXPECT_EQ(xSteps(object, 2), (Steps{1, 0}));  // halfway to the next cell

  // Half a cell is still to go, so one step at 0.5 completes it. A fresh object would begin 1, 1,
  // 0, 1 instead.
  object.setXVelocity(0.5f);
  EXPECT_EQ(object.getXVelocity(), 0.5f);
  EXPECT_EQ(xSteps(object, 4), (Steps{1, 0, 1, 0}));

  object.setXVelocity(0.0f);  // stopping keeps the progress too
  EXPECT_EQ(xSteps(object, 2), (Steps{0, 0}));
  // The last step before the stop left half a cell to go, so the first step now moves and the
  // second doesn't; lost progress would give 1, 1.
  object.setXVelocity(0.5f);
  EXPECT_EQ(xSteps(object, 2), (Steps{1, 0}));
}

TEST(Object, NonFiniteVelocitiesMoveNothingAndHugeOnesSaturate) {
  struct Case {
    float velocity;
    Steps steps;
  };
  // Steps are ints, so 1e10 doesn't fit and is held at the largest int. The negative limit is
  // -most, one above the smallest int. Two steps are taken to show that the first leaves the
  // progress usable.
  const int most = std::numeric_limits<int>::max();
  const Case cases[] = {
      {std::numeric_limits<float>::quiet_NaN(), {0, 0}},
      {std::numeric_limits<float>::infinity(), {0, 0}},
      {-std::numeric_limits<float>::infinity(), {0, 0}},
      {1e10f, {most, most}},
      {-1e10f, {-most, -most}},
      {std::numeric_limits<float>::max(), {most, most}},
  };
  for (const Case &c : cases) {
    Object horizontal, vertical;
    horizontal.setXVelocity(c.velocity);
    vertical.setYVelocity(c.velocity);
    EXPECT_EQ(xSteps(horizontal, 2), c.steps) << "x velocity " << c.velocity;
    EXPECT_EQ(ySteps(vertical, 2), c.steps) << "y velocity " << c.velocity;
  }
}

TEST(Object, SetSpriteStartsAtTheFirstFrameAndSizesTheBox) {
  bw::Sprite sprite(3);
  fill(sprite, 3, 4, 2);
  Object object;
  // The box gets a corner other than (0,0), and index and count get values other than 0, to show
  // which of them setSprite keeps.
  object.setBox(bw::Box(bw::Position(1, 1), 0, 0));
  object.setSpriteIndex(2);
  object.setSpriteSlowdownCount(5);

  object.setSprite(&sprite);
  EXPECT_EQ(object.getSprite(), &sprite);
  EXPECT_EQ(object.getSpriteIndex(), 0);
  EXPECT_EQ(object.getSpriteSlowdownCount(), 5);
  // The extent is one less than the sprite's size in cells, so 4 x 2 cells give 3x1. The corner
  // stays.
  EXPECT_EQ(str(object.getBox()), "(1,1) 3x1");

  bw::Sprite wide(1);
  fill(wide, 1, 10, 10);
  // With false the box keeps its size, although the new sprite is 10 x 10.
  object.setSprite(&wide, false);
  EXPECT_EQ(object.getSprite(), &wide);
  EXPECT_EQ(str(object.getBox()), "(1,1) 3x1");

  // Without a sprite there is no size to take, so the box stays even with true.
  object.setSprite(nullptr, true);
  EXPECT_EQ(object.getSprite(), nullptr);
  EXPECT_EQ(str(object.getBox()), "(1,1) 3x1");
}

TEST(Object, ASpriteCountsTheObjectsThatShowIt) {
  bw::Sprite a(1), b(1);
  fill(a, 1, 1, 1);
  fill(b, 1, 1, 1);
  auto first = std::make_unique<Object>();
  Object second;
  EXPECT_EQ(a.getShownCount(), 0);

  first->setSprite(&a);
  second.setSprite(&a);
  first->setSprite(&a, false);  // shown again, counted once
  EXPECT_EQ(a.getShownCount(), 2);

  // Changing sprites must lower the old count and raise the new one.
  first->setSprite(&b);
  EXPECT_EQ(a.getShownCount(), 1);
  EXPECT_EQ(b.getShownCount(), 1);

  // Destroying an object takes it off its sprite's count, just as setting no sprite does.
  first.reset();
  EXPECT_EQ(b.getShownCount(), 0);
  second.setSprite(nullptr);
  EXPECT_EQ(a.getShownCount(), 0);

  // A sprite may go first (the resources shut down before the world): the object that
  // still shows it lets go safely when it is destroyed.
  auto survivor = std::make_unique<Object>();
  {
    bw::Sprite gone(1);
    fill(gone, 1, 1, 1);
    survivor->setSprite(&gone);
  }
  survivor.reset();
}

// A sprite without frames or size is 0 x 0, and one less than that is -1. The box logs each
// negative value but still takes it.
TEST(Object, AnEmptySpriteGivesANegativeBoxExtent) {
  bwtest::ScopedLog log;
  bw::Sprite empty(1);
  Object object;
  object.setSprite(&empty);
  EXPECT_EQ(str(object.getBox()), "(0,0) -1x-1");
  EXPECT_EQ(bwtest::logMessages(),
            (Lines{"Trying to set Box's width to a negative number! (-1)",
                   "Trying to set Box's height to a negative number! (-1)"}));
}

TEST(Object, AnIllegalSpriteIndexIsLoggedAndIgnored) {
  bwtest::ScopedLog log;
  Object object;
  object.setSpriteIndex(7);  // no sprite: any index from 0 up is kept
  EXPECT_EQ(object.getSpriteIndex(), 7);
  object.setSpriteIndex(-1);
  EXPECT_EQ(object.getSpriteIndex(), 7);

  bw::Sprite sprite(3);
  fill(sprite, 3, 1, 1);
  // This also puts the index back to 0, so the 7 kept without a sprite can't stay on as an index
  // past the last frame.
  object.setSprite(&sprite);
  object.setSpriteIndex(2);
  EXPECT_EQ(object.getSpriteIndex(), 2);
  // Three frames allow indices 0 to 2, so 3 is the first one refused.
  object.setSpriteIndex(3);
  EXPECT_EQ(object.getSpriteIndex(), 2);

  // Just two messages are expected, for -1 and 3; setting 7 without a sprite logs nothing.
  EXPECT_EQ(bwtest::logMessages(), (Lines{"Attempting to set illegal sprite index!",
                                          "Attempting to set illegal sprite index!"}));
}

TEST(Object, DrawingAdvancesTheAnimationBySlowdown) {
  struct Case {
    int frames;
    int slowdown;
    Steps drawn;
  };
  // The slowdown is the number of draws each frame lasts: with 3 frames and slowdown 2, the index
  // moves on after every second draw and wraps to 0 after the sixth. A slowdown of 0 never moves
  // it.
  const Case cases[] = {
      {3, 1, {0, 1, 2, 0, 1}}, {3, 2, {0, 0, 1, 1, 2, 2, 0}}, {2, 3, {0, 0, 0, 1, 1, 1, 0}},
      {3, 0, {0, 0, 0, 0}},  // frozen
      {1, 1, {0, 0, 0}},
  };
  for (const Case &c : cases) {
    bw::Sprite sprite(c.frames);
    fill(sprite, c.frames, 2, 1);
    Object object;
    object.setSprite(&sprite);
    object.setSpriteSlowdown(c.slowdown);
    Steps drawn;
    for (size_t i = 0; i < c.drawn.size(); i++) {
      // The index is read before draw(), which may advance it, so the list holds the frame each
      // draw starts with.
      drawn.push_back(object.getSpriteIndex());
      object.draw();
    }
    EXPECT_EQ(drawn, c.drawn) << c.frames << " frames, slowdown " << c.slowdown;
  }
}

// The index is 2 rather than 0, so both an advance and a reset would be noticed.
TEST(Object, DrawingWithoutASpriteChangesNothing) {
  Object object;
  object.setSpriteIndex(2);
  object.setSpriteSlowdownCount(0);
  object.draw();
  object.draw();
  EXPECT_EQ(object.getSpriteIndex(), 2);
  EXPECT_EQ(object.getSpriteSlowdownCount(), 0);
}

TEST(Object, SetPositionPlacesWithoutCollisionOrOutEvents) {
  // The record is declared before the objects that are given it, so it is destroyed after them.
  bwtest::Record record;
  bwtest::RecordingObject blocker(record, "B", bw::Position(5, 5), bw::BLOCKING);
  bwtest::RecordingObject mover(record, "M", bw::Position(0, 0), bw::BLOCKING);

  // This lands on a blocking object and the next move goes far to the right; both positions are
  // taken as given and neither object records anything.
  mover.setPosition(bw::Position(5, 5));
  EXPECT_EQ(str(mover.getPosition()), "(5,5)");
  mover.setPosition(bw::Position(500, 5));
  EXPECT_EQ(str(mover.getPosition()), "(500,5)");
  EXPECT_TRUE(record.empty());
}
