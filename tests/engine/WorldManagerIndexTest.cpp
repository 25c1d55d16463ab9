// The world manager finds collisions through an index of buckets instead of walking every
// object. These tests hold it to the plain walk: on random scenes the collision lists and
// the whole sequence of collision, out and deletion events must be exactly those of a world
// whose moves test every object in list order.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Box.h"
#include "Event.h"
#include "EventCollision.h"
#include "EventOut.h"
#include "ListWalkWorld.h"
#include "Object.h"
#include "ObjectList.h"
#include "ObjectListIterator.h"
#include "Position.h"
#include "TestObjects.h"
#include "WorldManager.h"

using bw::Box;
using bw::Position;
using bwtest::names;
using bwtest::str;
using bwtest::world;
using Lines = std::vector<std::string>;

namespace {

/// The world's collision test as a walk over the whole list as it is now.
bw::ObjectList listWalkCollisions(const bw::Object *object, Position where) {
  return bwtest::listWalkCollisions(world().getAllObjects(), object, where);
}

/// The world's move with its collision test walking the whole list as it is now: the
/// movement walk sees objects that handlers append while it runs.
int listWalkMove(bw::Object *object, Position where) {
  return bwtest::listWalkMove(world().getAllObjects(), object, where);
}

/// The n-th object of the world, reading the list afresh: the movement walk sees objects
/// that handlers append while it runs.
bw::Object *objectAt(int n) {
  const bw::ObjectList all = world().getAllObjects();
  bw::ObjectListIterator it(&all);
  for (int i = 0; i < n && !it.isDone(); i++) it.next();
  return it.currentObject();
}

class Scene;

/// An object of a random scene: records its events and lets the scene act inside them.
class Actor : public bw::Object {
 public:
  Actor(Scene &scene, std::string name);
  ~Actor() override;
  int eventHandler(const bw::Event *event) override;

  /// The velocity the scene gave it, kept while the reference world moves it by hand.
  float x_speed = 0;
  float y_speed = 0;

 private:
  Scene &scene;
};

/// A random scene played either through the world's own moves and update, or through the
/// list-walk reference; both runs must tell the same story. Every random choice comes from
/// one generator, so the two runs stay in step for as long as their events agree.
class Scene {
 public:
  Scene(unsigned seed, bool new_reference) : random(seed), reference(new_reference) {}

  void play(int frames) {
    for (int i = 0; i < 200; i++) create();
    for (int frame = 0; frame < frames; frame++) {
      record.push_back("frame " + std::to_string(frame));
      if (frame == frames / 2) {
        world().setBoundary(Box(Position(-40, -20), 400, 150));
        record.push_back("boundary changed");
      }
      meddle();
      if (!reference) checkCollisionLists();
      if (::testing::Test::HasFailure()) return;
      step();
      record.push_back(positions());
    }
  }

  /// A random whole number from 0 to n - 1.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
  bool chance(int percent) { return pick(100) < percent; }

  Position anywhere() {
    switch (pick(10)) {
      case 0:
        return Position(pick(2) ? 100000 + pick(50) : -100000 - pick(50), pick(60));
      case 1:
        return Position(pick(200), pick(2) ? 5000 + pick(5) : -5000 - pick(5));
      case 2:
        return Position(-30 + pick(20), -15 + pick(10));
      default:
        return Position(-5 + pick(130), -5 + pick(50));
    }
  }

  Box anyBox() {
    const int kinds[][2] = {{0, 0},  {0, 0},   {0, 0},  {11, 12}, {2, 1},
                            {-1, 0}, {-3, -2}, {5, -4}, {40, 3},  {600, 0}};
    const int *kind = kinds[pick(10)];
    return Box(Position(pick(5) - 2, pick(5) - 2), kind[0], kind[1]);
  }

  bw::Solidness anySolidness() { return static_cast<bw::Solidness>(pick(3)); }

  Actor *create() {
    Actor *actor = new Actor(*this, "o" + std::to_string(created++));
    actor->setSolidness(anySolidness());
    actor->setBox(anyBox());
    actor->setPosition(anywhere());
    const float speeds[] = {0, 0.25f, -0.5f, 0.5f, 1, -1, 2.5f, -0.3f};
    actor->x_speed = speeds[pick(8)];
    actor->y_speed = speeds[pick(8)];
    actor->setXVelocity(actor->x_speed);
    actor->setYVelocity(actor->y_speed);
    return actor;
  }

  /// A random object of the world, or null in an empty world.
  bw::Object *anyObject() {
    const int count = world().getAllObjects().getCount();
    return count == 0 ? nullptr : objectAt(pick(count));
  }

  int move(bw::Object *object, Position where) {
    return reference ? listWalkMove(object, where) : world().moveObject(object, where);
  }

  Lines record;
  int created = 0;

 private:
  /// Changes made between frames, as game code does in its step handlers.
  void meddle() {
    for (int i = 0; i < 12; i++) {
      bw::Object *object = anyObject();
      if (object == nullptr) return;
      switch (pick(7)) {
        case 0:
          object->setPosition(anywhere());
          break;
        case 1:
          object->setBox(anyBox());
          break;
        case 2:
          object->setSolidness(anySolidness());
          break;
        case 3:
          world().markForDelete(object);
          break;
        case 4:
          create();
          break;
        default: {
          const Position p = object->getPosition();
          const int result = move(object, Position(p.getX() + pick(7) - 3, p.getY() + pick(5) - 2));
          record.push_back(object->getType() + " moved: " + std::to_string(result));
        }
      }
    }
  }

  /// The index's answer for a few boxes of every object, against the list walk. Only the
  /// world's own run checks, so it leaves the random sequence where it found it.
  void checkCollisionLists() {
    const std::mt19937 saved = random;
    checkCollisionListsAt();
    random = saved;
  }

  void checkCollisionListsAt() {
    const bw::ObjectList all = world().getAllObjects();
    for (bw::ObjectListIterator it(&all); !it.isDone(); it.next()) {
      bw::Object *object = it.currentObject();
      const Position p = object->getPosition();
      const Position probes[] = {p, Position(p.getX() + 1, p.getY() - 1), anywhere()};
      for (const Position &where : probes) {
        ASSERT_EQ(names(world().isCollision(object, where)),
                  names(listWalkCollisions(object, where)))
            << object->getType() << " at " << str(where) << " with box " << str(object->getBox());
      }
    }
  }

  /// One update. The reference moves the objects by hand, then lets the world delete the
  /// marked ones with every velocity at zero (a zero velocity leaves the countdown alone).
  void step() {
    if (!reference) {
      world().update();
      return;
    }
    for (int n = 0;; n++) {
      bw::Object *object = objectAt(n);
      if (object == nullptr) break;
      const int x_step = object->getXVelocityStep();
      const int y_step = object->getYVelocityStep();
      if (x_step == 0 && y_step == 0) continue;
      const Position p = object->getPosition();
      listWalkMove(object, Position(p.getX() + x_step, p.getY() + y_step));
    }
    setSpeeds(false);
    world().update();
    setSpeeds(true);
  }

  static void setSpeeds(bool on) {
    const bw::ObjectList all = world().getAllObjects();
    for (bw::ObjectListIterator it(&all); !it.isDone(); it.next()) {
      Actor *actor = static_cast<Actor *>(it.currentObject());
      actor->setXVelocity(on ? actor->x_speed : 0);
      actor->setYVelocity(on ? actor->y_speed : 0);
    }
  }

  static std::string positions() {
    std::string text;
    const bw::ObjectList all = world().getAllObjects();
    for (bw::ObjectListIterator it(&all); !it.isDone(); it.next())
      text += it.currentObject()->getType() + str(it.currentObject()->getPosition()) + " ";
    return text;
  }

  std::mt19937 random;
  bool reference;
};

Actor::Actor(Scene &new_scene, std::string name) : scene(new_scene) { setType(std::move(name)); }

Actor::~Actor() { scene.record.push_back(getType() + " deleted"); }

/// Records the event, then sometimes changes the scene from inside it: moves, reshapes or
/// deletes an object, changes a solidness, creates an object, sends one back on screen.
int Actor::eventHandler(const bw::Event *event) {
  const std::string event_type = event->getType();
  if (event_type == bw::OUT_EVENT) {
    scene.record.push_back(getType() + " out at " + str(getPosition()));
    if (scene.chance(30)) setPosition(Position(scene.pick(160), scene.pick(48)));
    return 1;
  }
  if (event_type != bw::COLLISION_EVENT) return 0;
  auto collision = static_cast<const bw::EventCollision *>(event);
  scene.record.push_back(getType() + " collision " + collision->getObject1()->getType() + ">" +
                         collision->getObject2()->getType() + " at " +
                         str(collision->getPosition()));
  switch (scene.pick(40)) {
    case 0:
      setSolidness(scene.anySolidness());
      break;
    case 1:
      setPosition(scene.anywhere());
      break;
    case 2:
      setBox(scene.anyBox());
      break;
    case 3:
      bw::WorldManager::getInstance().markForDelete(this);
      break;
    case 4:
      scene.create();
      break;
    case 5:
      collision->getObject2()->setPosition(scene.anywhere());
      break;
  }
  return 1;
}

/// Plays a scene to its end and returns what happened; the world is emptied afterwards.
Lines playScene(unsigned seed, bool reference) {
  bwtest::WorldScope scope;
  world().setBoundary(Box(Position(0, 0), 200, 60));
  Scene scene(seed, reference);
  scene.play(40);
  world().shutDown();
  world().setBoundary(Box(Position(0, 0), 160, 48));
  return scene.record;
}

}  // namespace

TEST(WorldManagerIndex, RandomScenesTellTheSameStoryAsAListWalk) {
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    const Lines expected = playScene(seed, true);
    if (::testing::Test::HasFailure()) return;
    const Lines actual = playScene(seed, false);
    if (::testing::Test::HasFailure()) return;
    ASSERT_GT(bwtest::only(expected, " collision ").size(), 1000u)
        << "seed " << seed << ": too few collisions to tell";
    ASSERT_EQ(actual.size(), expected.size()) << "seed " << seed;
    for (size_t i = 0; i < expected.size(); i++)
      ASSERT_EQ(actual[i], expected[i]) << "seed " << seed << ", entry " << i;
  }
}

TEST(WorldManagerIndex, FindsObjectsFarOutsideTheBoundaryAndAcrossIt) {
  bwtest::Record record;
  bwtest::WorldScope scope;
  using bwtest::RecordingObject;
  auto at = [&record](const char *name, Position p, Box box) {
    auto object = new RecordingObject(record, name, p, bw::OVERLAPPING);
    object->setBox(box);
    return object;
  };
  const Box cell;
  at("FarLeft", Position(-1000000, 10), cell);
  at("FarRight", Position(1000000, 10), cell);
  at("Span", Position(-500000, 30), Box(Position(0, 0), 1000000, 0));
  at("BackwardsToTheOrigin", Position(50, 20), Box(Position(0, 0), -50, -20));
  at("Inside", Position(80, 30), cell);
  auto probe = at("Probe", Position(0, 0), cell);

  struct Case {
    Position where;
    Lines found;
  };
  const Case cases[] = {
      {Position(-1000000, 10), {"FarLeft"}},
      {Position(1000000, 10), {"FarRight"}},
      {Position(-999999, 10), {}},
      {Position(80, 30), {"Span", "Inside"}},
      {Position(499999, 30), {"Span"}},
      {Position(0, 0), {"BackwardsToTheOrigin"}},
      {Position(25, 10), {"BackwardsToTheOrigin"}},
      {Position(51, 10), {}},
      {Position(50, 20), {"BackwardsToTheOrigin"}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(names(world().isCollision(probe, c.where)), c.found) << str(c.where);
    EXPECT_EQ(names(world().isCollision(probe, c.where)), names(listWalkCollisions(probe, c.where)))
        << str(c.where);
  }
}

TEST(WorldManagerIndex, ObjectsRemovedFromTheWorldAreNeverFound) {
  bwtest::Record record;
  bwtest::WorldScope scope;
  bwtest::RecordingObject early(record, "Early", Position(5, 5));
  world().removeObject(&early);
  auto mover = new bwtest::RecordingObject(record, "Mover", Position(0, 0));

  early.setPosition(Position(6, 5));  // changes of an object outside the world touch nothing
  early.setBox(Box(Position(0, 0), 3, 3));
  EXPECT_EQ(names(world().isCollision(mover, Position(6, 5))), Lines{});
  new bwtest::RecordingObject(record, "Later", Position(6, 5));
  EXPECT_EQ(names(world().isCollision(mover, Position(6, 5))), Lines{"Later"});
}
