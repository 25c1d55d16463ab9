/*
 * Checks how the world's view is placed: set directly, centred on a position within the boundary,
 * or carried along by a followed object. The tests with objects declare the record first, then the
 * WorldScope, then any objects on the stack. Destruction runs the other way, so objects leave
 * while the world is up and can still write their deletion to the record.
 */
#include <gtest/gtest.h>

#include "Object.h"
#include "TestObjects.h"
#include "WorldManager.h"

using bw::BLOCKING;
using bw::Box;
using bw::Position;
using bwtest::Record;
using bwtest::RecordingObject;
using bwtest::str;
using bwtest::world;

namespace {

/// A 160 x 48 view in a world of the given size.
void setWorld(int width, int height) {
  world().setBoundary(Box(Position(0, 0), width, height));
  world().setView(Box(Position(0, 0), 160, 48));
}

}  // namespace

TEST(View, SetViewPositionCentresWithinTheBoundary) {
  struct Case {
    Box view;
    Box boundary;
    Position where;
    const char *expected;
  };
  const Box view(Position(0, 0), 160, 48);
  const Box big(Position(0, 0), 320, 96);
  const Box same(Position(0, 0), 160, 48);
  // The corner is the position less half the view: (200 - 80, 30 - 24) is (120,6). For (300,90)
  // that would be (220,66), held at 320 - 160 and 96 - 48. Odd sizes are halved downwards: 81 x 21
  // around (100,50) starts at (100 - 40, 50 - 10).
  const Case cases[] = {
      {view, big, Position(200, 30), "(120,6) 160x48"},
      {view, big, Position(300, 90), "(160,48) 160x48"},
      {view, big, Position(10, 5), "(0,0) 160x48"},
      {view, big, Position(-50, -50), "(0,0) 160x48"},
      {view, same, Position(100, 30), "(0,0) 160x48"},
      {view, same, Position(159, 47), "(0,0) 160x48"},
      {Box(Position(0, 0), 81, 21), big, Position(100, 50), "(60,40) 81x21"},
      {Box(Position(7, 7), 200, 60), same, Position(100, 24),
       "(0,0) 200x60"},  // wider than the world
      {Box(Position(0, 0), 20, 10), Box(Position(50, 50), 100, 100), Position(5, 5), "(0,0) 20x10"},
  };
  for (const Case &c : cases) {
    world().setView(c.view);
    world().setBoundary(c.boundary);
    world().setViewPosition(c.where);
    EXPECT_EQ(str(world().getView()), c.expected) << "to " << str(c.where);
    EXPECT_EQ(str(world().getBoundary()), str(c.boundary));
  }
}

TEST(View, SetViewIsNotClamped) {
  // Unlike setViewPosition(), setView() stores the box as given, even with a negative row.
  world().setView(Box(Position(500, -3), 10, 10));
  EXPECT_EQ(str(world().getView()), "(500,-3) 10x10");
}

TEST(View, AFollowedObjectCarriesTheViewWhenItMoves) {
  Record record;
  bwtest::WorldScope scope;
  setWorld(320, 96);
  RecordingObject hero(record, "Hero", Position(200, 30));

  // Following centres the view at once, before the object has moved.
  EXPECT_EQ(world().setViewFollowing(&hero), 0);
  EXPECT_EQ(str(world().getView().getCorner()), "(120,6)");

  EXPECT_EQ(world().moveObject(&hero, Position(210, 40)), 0);
  EXPECT_EQ(str(world().getView().getCorner()), "(130,16)");

  hero.setPosition(Position(300, 90));  // placed, not moved: the view stays
  EXPECT_EQ(str(world().getView().getCorner()), "(130,16)");

  hero.setXVelocity(1);
  // The update moves the hero by its velocity to column 301, and that counts as a move. The view
  // goes to its last possible corner, (160,48).
  world().update();
  EXPECT_EQ(str(world().getView().getCorner()), "(160,48)");
}

TEST(View, ARefusedMoveLeavesTheView) {
  Record record;
  bwtest::WorldScope scope;
  setWorld(320, 96);
  RecordingObject hero(record, "Hero", Position(200, 30), BLOCKING);
  RecordingObject wall(record, "Wall", Position(250, 30), BLOCKING);
  world().setViewFollowing(&hero);

  // Both objects are BLOCKING, so the move onto the wall is refused. Had the view followed anyway,
  // its column would be 160.
  EXPECT_EQ(world().moveObject(&hero, Position(250, 30)), -1);
  EXPECT_EQ(str(world().getView().getCorner()), "(120,6)");
}

TEST(View, FollowingNothingStopsFollowingAndKeepsTheView) {
  Record record;
  bwtest::WorldScope scope;
  setWorld(320, 96);
  RecordingObject hero(record, "Hero", Position(200, 30));
  world().setViewFollowing(&hero);

  EXPECT_EQ(world().setViewFollowing(nullptr), 0);
  EXPECT_EQ(str(world().getView().getCorner()), "(120,6)");
  // A view still following would go to (0,0) here.
  world().moveObject(&hero, Position(10, 5));
  EXPECT_EQ(str(world().getView().getCorner()), "(120,6)");
}

TEST(View, AnObjectOutsideTheWorldCannotBeFollowed) {
  Record record;
  bwtest::WorldScope scope;
  RecordingObject outsider(record, "Outsider", Position(10, 5));
  // Building the object put it into the world; removing it leaves a live object that the world
  // does not hold.
  world().removeObject(&outsider);
  setWorld(320, 96);
  RecordingObject hero(record, "Hero", Position(200, 30));
  world().setViewFollowing(&hero);

  // The refused call must also keep the earlier choice, which the hero's next move shows.
  EXPECT_EQ(world().setViewFollowing(&outsider), -1);
  EXPECT_EQ(str(world().getView().getCorner()), "(120,6)");
  world().moveObject(&hero, Position(300, 90));
  EXPECT_EQ(str(world().getView().getCorner()), "(160,48)") << "the hero is still followed";
}

TEST(View, ADeletedFollowedObjectIsNoLongerFollowed) {
  Record record;
  bwtest::WorldScope scope;
  setWorld(320, 96);
  // Made with new because the world deletes a marked object itself; an object on the stack must
  // not be deleted that way.
  auto hero = new RecordingObject(record, "Hero", Position(200, 30));
  world().setViewFollowing(hero);
  world().markForDelete(hero);
  world().update();

  // Likely built where the hero was: it must not inherit the following.
  auto next = new RecordingObject(record, "Next", Position(0, 0));
  // If the new object were taken for the old one, this move would bring the view to (160,48).
  EXPECT_EQ(world().moveObject(next, Position(300, 90)), 0);
  EXPECT_EQ(str(world().getView().getCorner()), "(120,6)");
  world().update();
  // Placing the view by hand must still work once the followed object is gone.
  world().setViewPosition(Position(10, 5));
  EXPECT_EQ(str(world().getView().getCorner()), "(0,0)");
}
