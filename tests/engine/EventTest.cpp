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

TEST(Event, SetTypeAndAssignmentReplaceTheType) {
  bw::Event event;
  event.setType("EventLevelUp");
  EXPECT_EQ(event.getType(), "EventLevelUp");

  bw::Event other;
  other = event;
  EXPECT_EQ(other.getType(), "EventLevelUp");
}

TEST(EventStep, CarriesTheStepCount) {
  EXPECT_EQ(bw::EventStep().getStepCount(), 0);
  EXPECT_EQ(bw::EventStep(7).getStepCount(), 7);

  bw::EventStep step;
  step.setStepCount(12);
  EXPECT_EQ(step.getStepCount(), 12);
}

TEST(EventCollision, HoldsNothingByDefaultAndStoresWhatItIsGiven) {
  bw::EventCollision empty;
  EXPECT_EQ(empty.getObject1(), nullptr);
  EXPECT_EQ(empty.getObject2(), nullptr);
  EXPECT_EQ(bwtest::str(empty.getPosition()), "(0,0)");

  bw::Object a, b;
  bw::EventCollision collision(&a, &b, bw::Position(5, -3));
  EXPECT_EQ(collision.getObject1(), &a);
  EXPECT_EQ(collision.getObject2(), &b);
  EXPECT_EQ(bwtest::str(collision.getPosition()), "(5,-3)");

  collision.setObject1(&b);
  collision.setObject2(&a);
  collision.setPosition(bw::Position(1, 2));
  EXPECT_EQ(collision.getObject1(), &b);
  EXPECT_EQ(collision.getObject2(), &a);
  EXPECT_EQ(bwtest::str(collision.getPosition()), "(1,2)");
}
