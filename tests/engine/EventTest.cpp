/*
 * Checks the type string that each of four engine events reports, and the data that step and
 * collision events carry.
 */
#include <gtest/gtest.h>

#include "Event.h"
#include "EventCollision.h"
#include "EventOut.h"
#include "EventStep.h"
#include "Object.h"
#include "TestObjects.h"

TEST(Event, EachEngineEventCarriesItsTypeString) {
  EXPECT_EQ(bw::Event().getType(), "bw::undefined");
  EXPECT_EQ(bw::EventStep().getType(), "bw::step");
  EXPECT_EQ(bw::EventCollision().getType(), "bw::collision");
  EXPECT_EQ(bw::EventOut().getType(), "bw::out");
}

TEST(EventStep, CarriesTheStepCount) {
  // Without an argument the count is 0, the same number run() gives its first frame.
  EXPECT_EQ(bw::EventStep().getStepCount(), 0);
  EXPECT_EQ(bw::EventStep(7).getStepCount(), 7);
}

TEST(EventCollision, HoldsNothingByDefaultAndTheObjectsAndPlaceItIsBuiltWith) {
  bw::EventCollision empty;
  EXPECT_EQ(empty.getObject1(), nullptr);
  EXPECT_EQ(empty.getObject2(), nullptr);
  EXPECT_EQ(bwtest::str(empty.getPosition()), "(0,0)");

  bw::Object a, b;
  bw::EventCollision collision(&a, &b, bw::Position(5, -3));
  // Addresses are compared, so the event must refer to the very objects passed in, in that order.
  EXPECT_EQ(collision.getObject1(), &a);
  EXPECT_EQ(collision.getObject2(), &b);
  EXPECT_EQ(bwtest::str(collision.getPosition()), "(5,-3)");
}
