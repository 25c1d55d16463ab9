/*
 * Checks how a manager broadcasts an event: onEvent hands it to the objects in the world's list,
 * in order, and returns how many it reached. Objects join that list when they are constructed, so
 * the tests only create them, after opening a world scope, and then check the count and the record
 * that the recording objects share.
 */
#include <gtest/gtest.h>

#include "EventStep.h"
#include "Manager.h"
#include "TestObjects.h"

using bwtest::Record;
using bwtest::RecordingObject;

TEST(Manager, StartsUndefinedAndStopped) {
  bw::Manager manager;
  EXPECT_EQ(manager.getType(), "bw::undefined");
  EXPECT_FALSE(manager.isStarted());

  EXPECT_EQ(manager.startUp(), 0);
  EXPECT_TRUE(manager.isStarted());
  manager.shutDown();
  EXPECT_FALSE(manager.isStarted());

  manager.setType("Custom");
  EXPECT_EQ(manager.getType(), "Custom");
}

TEST(Manager, OnEventCountsEveryObjectWhetherOrNotItHandlesTheEvent) {
  bwtest::WorldScope scope;
  bw::Manager manager;
  bw::EventStep step(0);
  EXPECT_EQ(manager.onEvent(&step), 0);

  // Declared after the scope, so these locals are destroyed before it ends.
  bw::Object a, b, c;  // the base handler ignores every event
  EXPECT_EQ(manager.onEvent(&step), 3);
}

TEST(Manager, OnEventReachesEveryObjectInListOrder) {
  Record record;
  bwtest::WorldScope scope;
  new RecordingObject(record, "A");
  new RecordingObject(record, "B");
  new RecordingObject(record, "C");

  bw::EventStep step(4);
  EXPECT_EQ(bw::Manager().onEvent(&step), 3);
  EXPECT_EQ(record, (Record{"A:step 4", "B:step 4", "C:step 4"}));
}

TEST(Manager, ObjectsCreatedDuringABroadcastGetOnlyTheNextOne) {
  Record record;
  bwtest::WorldScope scope;
  auto a = new RecordingObject(record, "A");
  a->on_event = [&record](RecordingObject &, const bw::Event *event) {
    auto step = static_cast<const bw::EventStep *>(event);
    // Limited to step 0, so the second broadcast meets exactly three objects.
    if (step->getStepCount() == 0) new RecordingObject(record, "New");
  };
  new RecordingObject(record, "B");

  bw::Manager manager;
  bw::EventStep step0(0), step1(1);
  // Three objects exist when this call returns, but only the two present at its start are counted.
  EXPECT_EQ(manager.onEvent(&step0), 2);
  EXPECT_EQ(manager.onEvent(&step1), 3);
  EXPECT_EQ(record, (Record{"A:step 0", "B:step 0", "A:step 1", "B:step 1", "New:step 1"}));
}

TEST(Manager, ObjectsMarkedForDeletionDuringABroadcastStillGetIt) {
  Record record;
  bwtest::WorldScope scope;
  auto a = new RecordingObject(record, "A");
  auto b = new RecordingObject(record, "B");
  a->on_event = [b](RecordingObject &self, const bw::Event *) {
    bwtest::world().markForDelete(&self);
    // B is marked before its own turn comes, yet it must still receive the event.
    bwtest::world().markForDelete(b);
  };

  bw::EventStep step(0);
  EXPECT_EQ(bw::Manager().onEvent(&step), 2);
  EXPECT_EQ(record, (Record{"A:step 0", "B:step 0"}));

  // The marked objects are deleted here, in the order they were marked.
  bwtest::world().update();
  EXPECT_EQ(bwtest::only(record, "deleted"), (Record{"A:deleted", "B:deleted"}));
}
