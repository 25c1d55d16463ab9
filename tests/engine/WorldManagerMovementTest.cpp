/*
 * Checks how the world moves objects: whom a box would meet at its destination, which events that
 * sends, whether the move is refused and when leaving the boundary is reported. A test sets up
 * recording objects, asks isCollision or moves them through moveObject or update, then compares
 * results, positions and the recorded lines, whose order counts. The Record is declared before the
 * WorldScope because objects may still write to it while the scope empties the world.
 */
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>
#include <vector>

#include "EventCollision.h"
#include "Object.h"
#include "TestObjects.h"
#include "WorldManager.h"

using bw::BLOCKING;
using bw::Box;
using bw::INTANGIBLE;
using bw::OVERLAPPING;
using bw::Position;
using bwtest::names;
using bwtest::Record;
using bwtest::RecordingObject;
using bwtest::str;
using bwtest::world;
using Lines = std::vector<std::string>;

// At (10,6) the mover would cover columns 10 to 12 and rows 6 to 7, ends included. Edge and Wide
// just touch that area, Beyond (column 13) and Below (row 8) just miss it, and Ghost lies inside
// but is intangible. The names come back in the order the objects were created.
TEST(WorldManagerMovement, IsCollisionFindsTheSolidObjectsTheBoxWouldMeet) {
  Record record;
  bwtest::WorldScope scope;
  RecordingObject mover(record, "M", Position(0, 0), INTANGIBLE);  // its own solidness is not asked
  mover.setBox(Box(Position(0, 0), 2, 1));                         // 3 x 2 cells
  RecordingObject edge(record, "Edge", Position(12, 6), BLOCKING);
  RecordingObject ghost(record, "Ghost", Position(11, 7), INTANGIBLE);
  RecordingObject inside(record, "Inside", Position(11, 6), OVERLAPPING);
  RecordingObject beyond(record, "Beyond", Position(13, 5), BLOCKING);
  RecordingObject wide(record, "Wide", Position(0, 7), OVERLAPPING);
  wide.setBox(Box(Position(0, 0), 10, 0));  // reaches column 10 of row 7 from the left
  RecordingObject below(record, "Below", Position(10, 8), BLOCKING);

  EXPECT_EQ(names(world().isCollision(&mover, Position(10, 6))), (Lines{"Edge", "Inside", "Wide"}));
  EXPECT_EQ(names(world().isCollision(&mover, Position(100, 6))), Lines{});
  EXPECT_EQ(names(world().isCollision(&mover, Position(0, 0))), Lines{}) << "never finds itself";
  EXPECT_TRUE(record.empty());
}

// Events are sent when neither side is intangible, and the move is refused only when both are
// blocking; the table holds all nine pairs.
TEST(WorldManagerMovement, SolidnessDecidesEventsAndBlocking) {
  struct Case {
    bw::Solidness mover;
    bw::Solidness other;
    bool events;
    bool moved;
  };
  const Case cases[] = {
      {BLOCKING, BLOCKING, true, false},     {BLOCKING, OVERLAPPING, true, true},
      {OVERLAPPING, BLOCKING, true, true},   {OVERLAPPING, OVERLAPPING, true, true},
      {BLOCKING, INTANGIBLE, false, true},   {OVERLAPPING, INTANGIBLE, false, true},
      {INTANGIBLE, BLOCKING, false, true},   {INTANGIBLE, OVERLAPPING, false, true},
      {INTANGIBLE, INTANGIBLE, false, true},
  };
  for (const Case &c : cases) {
    Record record;
    bwtest::WorldScope scope;
    RecordingObject mover(record, "M", Position(4, 5), c.mover);
    RecordingObject other(record, "O", Position(5, 5), c.other);
    const std::string what =
        "mover " + std::to_string(c.mover) + ", other " + std::to_string(c.other);

    EXPECT_EQ(world().moveObject(&mover, Position(5, 5)), c.moved ? 0 : -1) << what;
    EXPECT_EQ(str(mover.getPosition()), c.moved ? "(5,5)" : "(4,5)") << what;
    // Both sides get the same event, mover first, and it carries the destination (5,5) even when
    // the mover stays at (4,5).
    const Lines expected =
        c.events ? Lines{"M:collision M>O at (5,5)", "O:collision M>O at (5,5)"} : Lines{};
    EXPECT_EQ(record, expected) << what;
  }
}

// The mover is four cells wide, so at (5,5) it spans columns 5 to 8 and meets B, O and C. B alone
// is enough to refuse the move, yet O and C still get their events.
TEST(WorldManagerMovement, EveryObjectMetGetsItsPairOfEventsInListOrder) {
  Record record;
  bwtest::WorldScope scope;
  RecordingObject b(record, "B", Position(6, 5), BLOCKING);
  RecordingObject o(record, "O", Position(7, 5), OVERLAPPING);
  RecordingObject mover(record, "M", Position(0, 5), BLOCKING);
  mover.setBox(Box(Position(0, 0), 3, 0));
  RecordingObject c(record, "C", Position(8, 5), BLOCKING);

  EXPECT_EQ(world().moveObject(&mover, Position(5, 5)), -1);
  EXPECT_EQ(str(mover.getPosition()), "(0,5)");
  EXPECT_EQ(record, (Lines{"M:collision M>B at (5,5)", "B:collision M>B at (5,5)",
                           "M:collision M>O at (5,5)", "O:collision M>O at (5,5)",
                           "M:collision M>C at (5,5)", "C:collision M>C at (5,5)"}));
}

// Blocking is decided by the solidness left after the handlers have run: both objects start
// blocking, which would refuse the move, but a change on either side lets it through.
TEST(WorldManagerMovement, AHandlerThatGivesWayLetsTheMoveGoAhead) {
  struct Case {
    const char *what;
    bool mover_gives_way;
    bw::Solidness becomes;
  };
  const Case cases[] = {
      {"mover turns intangible", true, INTANGIBLE},
      {"mover turns overlapping", true, OVERLAPPING},
      {"other turns intangible", false, INTANGIBLE},
  };
  for (const Case &c : cases) {
    Record record;
    bwtest::WorldScope scope;
    RecordingObject mover(record, "M", Position(4, 5), BLOCKING);
    RecordingObject other(record, "O", Position(5, 5), BLOCKING);
    RecordingObject &yielder = c.mover_gives_way ? mover : other;
    const bw::Solidness becomes = c.becomes;
    yielder.on_event = [becomes](RecordingObject &self, const bw::Event *) {
      self.setSolidness(becomes);
    };

    EXPECT_EQ(world().moveObject(&mover, Position(5, 5)), 0) << c.what;
    EXPECT_EQ(str(mover.getPosition()), "(5,5)") << c.what;
    // The pair stays complete even when the mover turns intangible in its own event, which comes
    // first.
    EXPECT_EQ(record.size(), 2u) << c.what;
  }
}

// The jump from column 0 to 3 passes over Thin at column 1 without an event, since the cells in
// between are not tested.
TEST(WorldManagerMovement, AMoveIsTestedAtItsDestinationOnly) {
  Record record;
  bwtest::WorldScope scope;
  RecordingObject mover(record, "M", Position(0, 0), BLOCKING);
  RecordingObject thin(record, "Thin", Position(1, 0), BLOCKING);

  EXPECT_EQ(world().moveObject(&mover, Position(3, 0)), 0);
  EXPECT_EQ(str(mover.getPosition()), "(3,0)");
  EXPECT_TRUE(record.empty());
}

// An out event marks the step from inside the boundary to outside it, not the state of being
// outside: 159 to 160 sends one, 160 to 161 none, and coming back to 100 arms it again. All rows
// share one mover and each starts where the last one ended, so their order matters.
TEST(WorldManagerMovement, LeavingTheScreenAreaSendsOneOutEvent) {
  struct Move {
    Position to;
    const char *out;  // the out event, or null for none
  };
  const Move moves[] = {
      {Position(159, 5), nullptr},
      {Position(160, 5), "M:out at (160,5)"},
      {Position(161, 5), nullptr},
      {Position(100, 5), nullptr},
      {Position(160, 5), "M:out at (160,5)"},
      {Position(0, 5), nullptr},
      {Position(-1, 5), "M:out at (-1,5)"},
      {Position(-5, 5), nullptr},
      {Position(5, 47), nullptr},
      {Position(5, 48), "M:out at (5,48)"},
      {Position(5, 0), nullptr},
      {Position(5, -1), "M:out at (5,-1)"},
      {Position(200, 100), nullptr},
      {Position(159, 47), nullptr},
      {Position(200, 100), "M:out at (200,100)"},
  };
  Record record;
  bwtest::WorldScope scope;
  RecordingObject mover(record, "M", Position(100, 5));
  for (const Move &move : moves) {
    record.clear();
    EXPECT_EQ(world().moveObject(&mover, move.to), 0);
    EXPECT_EQ(record, move.out ? Lines{move.out} : Lines{}) << "to " << str(move.to);
  }
}

// What counts is where the mover ends up, not where it tried to go: the wall keeps it at column
// 159, still inside.
TEST(WorldManagerMovement, ARefusedMoveSendsNoOutEvent) {
  Record record;
  bwtest::WorldScope scope;
  RecordingObject mover(record, "M", Position(159, 5), BLOCKING);
  RecordingObject wall(record, "W", Position(160, 5), BLOCKING);

  EXPECT_EQ(world().moveObject(&mover, Position(160, 5)), -1);
  EXPECT_EQ(str(mover.getPosition()), "(159,5)");
  EXPECT_EQ(record, (Lines{"M:collision M>W at (160,5)", "W:collision M>W at (160,5)"}));
}

// The bullet goes from 156 to 158, onto the wall, then to 159 and 160. The wall does not stop it,
// so one collision pair and one out event are expected.
TEST(WorldManagerMovement, VelocityMovesGoThroughCollisionsAndOutEvents) {
  Record record;
  bwtest::WorldScope scope;
  auto bullet = new RecordingObject(record, "Bullet", Position(156, 5));
  bullet->setXVelocity(1);  // 2 cells, then 1 a frame
  new RecordingObject(record, "Wall", Position(158, 5), BLOCKING);

  world().update();
  world().update();
  world().update();
  EXPECT_EQ(record, (Lines{"Bullet:collision Bullet>Wall at (158,5)",
                           "Wall:collision Bullet>Wall at (158,5)", "Bullet:out at (160,5)"}));
}

// A step too large for an int ends at the limit instead of wrapping round, so 1e10 cells from
// column 10 lands on 2147483647. Back starts outside the boundary, so unlike Fast it gets no out
// event.
TEST(WorldManagerMovement, HugeMovesStopAtTheIntLimits) {
  Record record;
  bwtest::WorldScope scope;
  auto fast = new RecordingObject(record, "Fast", Position(10, 5));
  fast->setXVelocity(1e10f);
  auto back = new RecordingObject(record, "Back", Position(-10, -10));
  back->setYVelocity(-1e10f);
  auto lost = new RecordingObject(record, "Lost", Position(20, 5));
  // A velocity that is not a number gives no step, so Lost stays where it is.
  lost->setXVelocity(std::numeric_limits<float>::quiet_NaN());
  // Solid objects at the far corners: collisions are tested there without overflow.
  new RecordingObject(record, "Far", Position(INT_MAX, 5));
  new RecordingObject(record, "Low", Position(-10, INT_MIN));

  world().update();
  EXPECT_EQ(str(fast->getPosition()), "(2147483647,5)");
  EXPECT_EQ(str(back->getPosition()), "(-10,-2147483648)");
  EXPECT_EQ(str(lost->getPosition()), "(20,5)");
  EXPECT_EQ(record, (Lines{"Fast:collision Fast>Far at (2147483647,5)",
                           "Far:collision Fast>Far at (2147483647,5)", "Fast:out at (2147483647,5)",
                           "Back:collision Back>Low at (-10,-2147483648)",
                           "Low:collision Back>Low at (-10,-2147483648)"}));
}

// M steps two cells onto T, whose handler appends S to the list the update is still walking. S is
// reached too and makes its first step, one cell at velocity 0.5, from row 10 to 11.
TEST(WorldManagerMovement, AnObjectCreatedDuringTheMovementWalkMovesInTheSameUpdate) {
  Record record;
  bwtest::WorldScope scope;
  auto mover = new RecordingObject(record, "M", Position(0, 0));
  mover->setXVelocity(1);
  RecordingObject *spawned = nullptr;
  auto target = new RecordingObject(record, "T", Position(2, 0));
  target->on_event = [&record, &spawned](RecordingObject &, const bw::Event *event) {
    if (event->getType() != bw::COLLISION_EVENT || spawned) return;
    spawned = new RecordingObject(record, "S", Position(50, 10));
    spawned->setYVelocity(0.5f);
  };

  world().update();
  // Ends the test here if no collision created S, before the null pointer is used.
  ASSERT_NE(spawned, nullptr);
  EXPECT_EQ(str(spawned->getPosition()), "(50,11)");
}
