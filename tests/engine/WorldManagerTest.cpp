/*
 * Checks the world's life cycle, updates, deletion and drawing through objects that record what
 * happens to them. Objects join the world when constructed; update moves them and then deletes the
 * marked ones, draw goes by altitude and then list order, and shutDown deletes whatever is left.
 * Objects made with new are deleted by the world, not by the tests, and the Record must outlive
 * them because their destructors write to it. Two tests call startUp and shutDown themselves
 * instead of using a WorldScope, since those calls are what they check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EventStep.h"
#include "Object.h"
#include "TestObjects.h"
#include "ViewObject.h"
#include "WorldManager.h"

using bw::Box;
using bw::Position;
using bwtest::names;
using bwtest::only;
using bwtest::Record;
using bwtest::RecordingObject;
using bwtest::str;
using bwtest::world;
using Lines = std::vector<std::string>;

namespace {

// Takes its argument by value, so the caller's record keeps its own order.
Lines sorted(Lines lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

/// A view object that records its draws instead of drawing.
class RecordingViewObject : public bw::ViewObject {
 public:
  explicit RecordingViewObject(Record &new_record) : record(new_record) {}
  void draw() override { record.push_back("View:draw"); }

 private:
  // Held by reference, so the record must live until the world has deleted this object.
  Record &record;
};

}  // namespace

// Reads the world without starting it, so it relies on any earlier test in the same process having
// shut the world down and put its boundary back.
TEST(WorldManager, StartsEmptyWithA160By48Boundary) {
  EXPECT_EQ(world().getType(), "WorldManager");
  EXPECT_FALSE(world().isStarted());
  EXPECT_EQ(str(world().getBoundary()), "(0,0) 160x48");
  EXPECT_EQ(str(world().getView()), "(0,0) 0x0");
  EXPECT_TRUE(world().getAllObjects().isEmpty());
}

// Early is created before the first startUp and Later between the two, so either call would show
// up as a missing name if it cleared the list.
TEST(WorldManager, StartUpKeepsTheObjectsItHolds) {
  Record record;
  auto early = new RecordingObject(record, "Early");
  EXPECT_EQ(world().startUp(), 0);
  new RecordingObject(record, "Later");
  EXPECT_EQ(world().startUp(), 0);  // a second start-up forgets nothing either
  EXPECT_TRUE(world().isStarted());
  EXPECT_EQ(names(world().getAllObjects()), (Lines{"Early", "Later"}));

  world().markForDelete(early);
  world().update();
  EXPECT_EQ(record, (Lines{"Early:deleted"}));
  world().shutDown();
  EXPECT_EQ(record, (Lines{"Early:deleted", "Later:deleted"}));
}

// The world holds 5000 objects, so Outsider is the 5001st: it never enters the list, but the world
// still takes charge of deleting it. The inner block ends the WorldScope early so that the last
// check can see what the shut-down deleted.
TEST(WorldManager, AnObjectTheFullWorldCannotTakeIsLoggedAndDeletedAfterTheUpdate) {
  Record record;
  bwtest::ScopedLog log;
  {
    bwtest::WorldScope scope;
    for (int i = 0; i < 5000; i++) new bw::Object;
    auto outsider = new RecordingObject(record, "Outsider");
    const std::string refused = "World is full (5000 objects)! Object " +
                                std::to_string(outsider->getId()) +
                                " is left out and deleted at the end of the update.";
    EXPECT_EQ(world().getAllObjects().getCount(), 5000);
    EXPECT_EQ(bwtest::logMessages(), Lines{refused});

    bw::EventStep step;
    // The result counts the objects that got the event; 5000 shows that Outsider was passed over.
    EXPECT_EQ(world().onEvent(&step), 5000);
    outsider->setXVelocity(1);
    world().update();  // neither moved nor sent events; deleted at its end
    world().draw();
    EXPECT_EQ(record, (Lines{"Outsider:deleted"}));

    // The update deleted only Outsider, which was not in the list, so the world is still full
    // here.
    new RecordingObject(record, "Late");  // refused too, and deleted by the shut-down
  }
  EXPECT_EQ(record, (Lines{"Outsider:deleted", "Late:deleted"}));
}

// The first frame gives a step on both axes at once, and after n frames the mover has gone n times
// its velocity, rounded down, plus one cell. Frame 4 gives 2 + 1 = 3 columns and 1 + 1 = 2 rows. S
// and T share a cell without an event because only a move tests for collisions.
TEST(WorldManager, UpdateMovesObjectsByTheirVelocities) {
  Record record;
  bwtest::WorldScope scope;
  auto mover = new RecordingObject(record, "M", Position(0, 0));
  mover->setXVelocity(0.5f);
  mover->setYVelocity(0.25f);
  auto still = new RecordingObject(record, "S", Position(20, 20));
  new RecordingObject(record, "T", Position(20, 20));  // overlaps S, but neither moves

  Lines positions;
  for (int frame = 0; frame < 5; frame++) {
    world().update();
    positions.push_back(str(mover->getPosition()));
  }
  EXPECT_EQ(positions, (Lines{"(1,1)", "(2,1)", "(2,1)", "(3,2)", "(3,2)"}));
  EXPECT_EQ(str(still->getPosition()), "(20,20)");
  EXPECT_TRUE(record.empty());
}

// The second mark of A returns 1 and puts it behind B, hence the order B, A. Marking alone takes
// nothing out of the list; that waits for the update.
TEST(WorldManager, AnObjectMarkedTwiceIsDeletedOnceAfterTheOthers) {
  Record record;
  bwtest::WorldScope scope;
  auto a = new RecordingObject(record, "A");
  auto b = new RecordingObject(record, "B");
  new RecordingObject(record, "C");

  EXPECT_EQ(world().markForDelete(a), 0);
  EXPECT_EQ(world().markForDelete(b), 0);
  EXPECT_EQ(world().markForDelete(a), 1);
  EXPECT_EQ(names(world().getAllObjects()), (Lines{"A", "B", "C"}));

  world().update();
  EXPECT_EQ(record, (Lines{"B:deleted", "A:deleted"}));
  EXPECT_EQ(names(world().getAllObjects()), (Lines{"C"}));

  world().update();
  EXPECT_EQ(record.size(), 2u);
}

// B is marked while the update is already deleting, and must still go in that update rather than
// wait for the next.
TEST(WorldManager, AnObjectMarkedByADestructorIsDeletedInTheSameUpdate) {
  Record record;
  bwtest::WorldScope scope;
  auto a = new RecordingObject(record, "A");
  auto b = new RecordingObject(record, "B");
  a->on_delete = [b](RecordingObject &) { world().markForDelete(b); };

  world().markForDelete(a);
  world().update();
  EXPECT_EQ(record, (Lines{"A:deleted", "B:deleted"}));
  EXPECT_TRUE(world().getAllObjects().isEmpty());
}

// An object that marks itself while being destroyed must not be deleted twice, and one marked
// again by another's destructor must be neither skipped nor repeated. In the chain only A is
// marked beforehand, and B, C and D follow from the destructors within one update.
TEST(WorldManager, MarksMadeInsideDestructorsDeleteEachObjectExactlyOnce) {
  struct Case {
    const char *what;
    Lines marked;                          // marked before the update, in this order
    std::map<std::string, Lines> remarks;  // whom each one marks from its destructor
    Lines deleted;
  };
  const Case cases[] = {
      {"first marks itself again", {"A", "B"}, {{"A", {"A"}}}, {"A", "B"}},
      {"last marks itself again", {"A", "B", "C"}, {{"C", {"C"}}}, {"A", "B", "C"}},
      {"marks a later marked one", {"A", "B", "C"}, {{"A", {"B"}}}, {"A", "B", "C"}},
      {"marks itself and a later one", {"A", "B", "C"}, {{"B", {"B", "C"}}}, {"A", "B", "C"}},
      {"marks itself and an unmarked one", {"A", "B"}, {{"A", {"A", "D"}}}, {"A", "B", "D"}},
      {"a chain",
       {"A"},
       {{"A", {"B"}}, {"B", {"B", "C"}}, {"C", {"D", "C"}}},
       {"A", "B", "C", "D"}},
  };
  for (const Case &c : cases) {
    Record record;
    std::map<std::string, RecordingObject *> objects;
    bwtest::WorldScope scope;
    for (const char *name : {"A", "B", "C", "D"}) objects[name] = new RecordingObject(record, name);
    for (const auto &[name, targets] : c.remarks) {
      // The targets are copied under a new name because C++17 does not let a lambda capture a
      // structured binding directly. The map keeps pointers to deleted objects, so a new table row
      // must not name a target that is already gone by then.
      objects[name]->on_delete = [&objects, targets = targets](RecordingObject &) {
        for (const std::string &target : targets) world().markForDelete(objects[target]);
      };
    }
    for (const std::string &name : c.marked) world().markForDelete(objects[name]);

    world().update();
    Lines expected_record, expected_left;
    for (const char *name : {"A", "B", "C", "D"}) {
      if (std::find(c.deleted.begin(), c.deleted.end(), name) != c.deleted.end())
        expected_record.push_back(std::string(name) + ":deleted");
      else
        expected_left.push_back(name);
    }
    // Sorted because this test checks who is deleted, not in which order; the expected lines are
    // built from A to D and so are sorted already.
    EXPECT_EQ(sorted(record), expected_record) << c.what;
    EXPECT_EQ(names(world().getAllObjects()), expected_left) << c.what;

    const size_t deleted = record.size();
    world().update();
    EXPECT_EQ(record.size(), deleted) << c.what << ": deleted in a later update";
  }
}

// The mark is made in the step event, before the update. M therefore still moves two cells onto S
// and collides, is deleted at the end of that update, and is gone when draw runs.
TEST(WorldManager, AMarkedObjectStillMovesAndCollidesButIsNotDrawn) {
  Record record;
  bwtest::WorldScope scope;
  auto mover = new RecordingObject(record, "M", Position(0, 0));
  mover->setXVelocity(1);  // first step: 2 cells, onto S
  mover->on_event = [](RecordingObject &self, const bw::Event *event) {
    if (event->getType() == bw::STEP_EVENT) world().markForDelete(&self);
  };
  new RecordingObject(record, "S", Position(2, 0));

  bw::EventStep step(0);
  world().onEvent(&step);
  world().update();
  world().draw();
  EXPECT_EQ(record, (Lines{"M:step 0", "S:step 0", "M:collision M>S at (2,0)",
                           "S:collision M>S at (2,0)", "M:deleted", "S:draw at (2,0)"}));
}

// Lower altitudes are drawn first, so higher ones end up on top; objects of equal altitude, such
// as B0 and F0, keep the order of their creation.
TEST(WorldManager, DrawsAltitudeByAltitudeInListOrder) {
  Record record;
  bwtest::WorldScope scope;
  const std::pair<const char *, int> objects[] = {{"A3", 3}, {"B0", 0}, {"C4", 4}, {"D1", 1},
                                                  {"E2", 2}, {"F0", 0}, {"G3", 3}};
  for (const auto &[name, altitude] : objects)
    (new RecordingObject(record, name, Position(5, 5)))->setAltitude(altitude);

  world().draw();
  EXPECT_EQ(record,
            (Lines{"B0:draw at (5,5)", "F0:draw at (5,5)", "D1:draw at (5,5)", "E2:draw at (5,5)",
                   "A3:draw at (5,5)", "G3:draw at (5,5)", "C4:draw at (5,5)"}));
}

// Both ends of the view count as inside. A box three wide at column 8 covers 8 to 10 and just
// touches the view, while at 7 it ends at 9 and misses it. The box's own offset is added first:
// position 20 with offset 11 starts at 31, past the last column.
TEST(WorldManager, DrawsOnlyObjectsWhoseBoxMeetsTheView) {
  Record record;
  bwtest::WorldScope scope;
  world().setView(Box(Position(10, 10), 20, 10));  // columns 10 to 30, rows 10 to 20
  struct Case {
    const char *name;
    Position position;
    Box box;
    bool drawn;
  };
  const Box three_wide(Position(0, 0), 2, 0);
  const Case cases[] = {
      {"touches-left", Position(8, 15), three_wide, true},
      {"left", Position(7, 15), three_wide, false},
      {"touches-right", Position(30, 15), three_wide, true},
      {"right", Position(31, 15), three_wide, false},
      {"touches-top", Position(15, 10), three_wide, true},
      {"above", Position(15, 9), three_wide, false},
      {"touches-bottom", Position(15, 20), three_wide, true},
      {"below", Position(15, 21), three_wide, false},
      {"box-offset-into-view", Position(0, 15), Box(Position(10, 0), 2, 0), true},
      {"box-offset-out-of-view", Position(20, 15), Box(Position(11, 0), 2, 0), false},
      {"covers-the-view", Position(0, 0), Box(Position(0, 0), 100, 100), true},
  };
  Lines expected;
  for (const Case &c : cases) {
    auto object = new RecordingObject(record, c.name, c.position);
    object->setBox(c.box);
    // All objects keep the same altitude, so the draws come in table order. The line shows the
    // object's position, not the corner of its box.
    if (c.drawn) expected.push_back(std::string(c.name) + ":draw at " + str(c.position));
  }

  world().draw();
  EXPECT_EQ(record, expected);
}

// Far stands at the same position and is left out, which shows that the view object is drawn
// because of its type and not because the view reaches that far.
TEST(WorldManager, DrawsViewObjectsEvenOutsideTheView) {
  Record record;
  bwtest::WorldScope scope;
  auto view_object = new RecordingViewObject(record);
  view_object->setPosition(Position(1000, 1000));
  new RecordingObject(record, "Far", Position(1000, 1000));

  world().draw();
  EXPECT_EQ(record, (Lines{"View:draw"}));
}

// A's destructor creates D and D's creates E, so the shut-down has to go on until the world is
// empty instead of walking the list once. B is both marked and in the list, yet must be deleted
// once.
TEST(WorldManager, ShutDownDeletesEveryObjectOnceIncludingThoseMadeOnTheWay) {
  Record record;
  world().startUp();
  auto a = new RecordingObject(record, "A");
  auto b = new RecordingObject(record, "B");
  new RecordingObject(record, "C");
  a->on_delete = [&record](RecordingObject &) {
    auto d = new RecordingObject(record, "D");
    d->on_delete = [&record](RecordingObject &) { new RecordingObject(record, "E"); };
  };
  world().markForDelete(b);

  world().shutDown();
  EXPECT_FALSE(world().isStarted());
  EXPECT_TRUE(world().getAllObjects().isEmpty());
  EXPECT_EQ(sorted(record),
            (Lines{"A:deleted", "B:deleted", "C:deleted", "D:deleted", "E:deleted"}));
}
