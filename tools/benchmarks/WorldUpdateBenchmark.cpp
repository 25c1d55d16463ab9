// The world manager's update over a scene of drifting objects, beside a plain list walk
// of the same algorithm (every move tested against every object) as the reference.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "Box.h"
#include "Event.h"
#include "EventCollision.h"
#include "Object.h"
#include "ObjectList.h"
#include "ObjectListIterator.h"
#include "Position.h"
#include "WorldManager.h"
#include "engine/ListWalkWorld.h"

namespace {

// The world of the scenes: four times the window each way, or for scenes of the same
// density, as much larger as they have more objects than 1000.
const int WORLD_WIDTH = 640;
const int WORLD_HEIGHT = 192;
int world_width = WORLD_WIDTH;
int world_height = WORLD_HEIGHT;
// How often objects that have drifted out of the world are turned back.
const int TURN_BACK_EVERY = 32;

long collision_events = 0;

/// An object that counts the collision events it gets. A blocking one whose move another
/// blocking one refuses turns away from it, so that blocking objects do not pile up.
class Drifter : public bw::Object {
 public:
  int eventHandler(const bw::Event *event) override {
    if (event->getType() != bw::COLLISION_EVENT) return 0;
    collision_events++;
    auto collision = static_cast<const bw::EventCollision *>(event);
    const bw::Object *other = collision->getObject2();
    if (collision->getObject1() != this || getSolidness() != bw::BLOCKING ||
        other->getSolidness() != bw::BLOCKING) {
      return 1;
    }
    const int away_x = getPosition().getX() - other->getPosition().getX();
    const int away_y = getPosition().getY() - other->getPosition().getY();
    setXVelocity(std::copysign(getXVelocity(), static_cast<float>(away_x)));
    setYVelocity(std::copysign(getYVelocity(), static_cast<float>(away_y)));
    return 1;
  }
};

bool meetsABlockingObject(bw::Object *object) {
  const bw::ObjectList met =
      bw::WorldManager::getInstance().isCollision(object, object->getPosition());
  for (bw::ObjectListIterator it(&met); !it.isDone(); it.next()) {
    if (it.currentObject()->getSolidness() == bw::BLOCKING) return true;
  }
  return false;
}

/// A world of width x height with `count` drifting objects spread over it: a third each
/// blocking, overlapping and intangible; one in ten 12 x 13 cells, the rest single cells;
/// speeds up to half a cell a frame on each axis. Always the same scene.
void buildScene(int count, int width, int height) {
  bw::WorldManager &world = bw::WorldManager::getInstance();
  world.shutDown();
  world.startUp();
  world_width = width;
  world_height = height;
  world.setBoundary(bw::Box(bw::Position(0, 0), width, height));
  std::mt19937 random(20240601);
  std::uniform_int_distribution<int> column(0, width - 1);
  std::uniform_int_distribution<int> row(0, height - 1);
  std::uniform_int_distribution<int> kind(0, 29);
  std::uniform_real_distribution<float> speed(-0.5f, 0.5f);
  std::uniform_int_distribution<int> phase(0, 7);
  for (int i = 0; i < count; i++) {
    Drifter *drifter = new Drifter;
    const int k = kind(random);
    drifter->setSolidness(static_cast<bw::Solidness>(k % 3));
    if (k < 3) drifter->setBox(bw::Box(bw::Position(0, 0), 11, 12));
    // Blocking objects never overlap in play (such moves are refused): place each one
    // where it meets no other.
    do {
      drifter->setPosition(bw::Position(column(random), row(random)));
    } while (drifter->getSolidness() == bw::BLOCKING && meetsABlockingObject(drifter));
    drifter->setXVelocity(speed(random));
    drifter->setYVelocity(speed(random));
    // A new object always moves on its first step; spreading the phases makes the timed
    // frames like any later frame.
    for (int steps = phase(random); steps > 0; steps--) {
      drifter->getXVelocityStep();
      drifter->getYVelocityStep();
    }
  }
}

void clearScene() {
  bw::WorldManager &world = bw::WorldManager::getInstance();
  world.shutDown();
  world.startUp();
  world.setBoundary(bw::Box(bw::Position(0, 0), 160, 48));
}

/// Turns the objects that have drifted past the world's edges back towards it (moving them
/// instead could drop a blocking object onto another, where it would stay stuck).
void turnBackIntoTheWorld() {
  const bw::ObjectList objects = bw::WorldManager::getInstance().getAllObjects();
  for (bw::ObjectListIterator it(&objects); !it.isDone(); it.next()) {
    bw::Object *object = it.currentObject();
    const bw::Position p = object->getPosition();
    if (p.getX() < 0) object->setXVelocity(std::fabs(object->getXVelocity()));
    if (p.getX() >= world_width) object->setXVelocity(-std::fabs(object->getXVelocity()));
    if (p.getY() < 0) object->setYVelocity(std::fabs(object->getYVelocity()));
    if (p.getY() >= world_height) object->setYVelocity(-std::fabs(object->getYVelocity()));
  }
}

/// The reference update: the world manager's movement walk, each move walking the list.
void listWalkUpdate() {
  const bw::ObjectList objects = bw::WorldManager::getInstance().getAllObjects();
  for (bw::ObjectListIterator it(&objects); !it.isDone(); it.next()) {
    bw::Object *object = it.currentObject();
    const int x_step = object->getXVelocityStep();
    const int y_step = object->getYVelocityStep();
    if (x_step == 0 && y_step == 0) continue;
    const bw::Position p = object->getPosition();
    bwtest::listWalkMove(objects, object, bw::Position(p.getX() + x_step, p.getY() + y_step));
  }
}

template <void (*update)()>
void runScene(benchmark::State &state, int width, int height) {
  const int count = static_cast<int>(state.range(0));
  buildScene(count, width, height);
  collision_events = 0;
  long frames = 0;
  for (auto _ : state) {
    update();
    if (++frames % TURN_BACK_EVERY == 0) {
      state.PauseTiming();
      turnBackIntoTheWorld();
      state.ResumeTiming();
    }
  }
  state.counters["objects/s"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["collisions/frame"] =
      static_cast<double>(collision_events) / 2 / static_cast<double>(frames);
  clearScene();
}

void worldUpdate() { bw::WorldManager::getInstance().update(); }

void WorldUpdate(benchmark::State &state) {
  runScene<worldUpdate>(state, WORLD_WIDTH, WORLD_HEIGHT);
}

void WorldUpdateListWalk(benchmark::State &state) {
  runScene<listWalkUpdate>(state, WORLD_WIDTH, WORLD_HEIGHT);
}

/// The scene of 1000 objects, grown with the number of objects: the same density, so
/// each object meets as many others as there.
void WorldUpdateSameDensity(benchmark::State &state) {
  const double scale = std::sqrt(static_cast<double>(state.range(0)) / 1000);
  runScene<worldUpdate>(state, static_cast<int>(WORLD_WIDTH * scale),
                        static_cast<int>(WORLD_HEIGHT * scale));
}

/// One update that deletes every object of the scene, all marked beforehand.
void WorldDeleteAll(benchmark::State &state) {
  const int count = static_cast<int>(state.range(0));
  bw::WorldManager &world = bw::WorldManager::getInstance();
  for (auto _ : state) {
    state.PauseTiming();
    buildScene(count, WORLD_WIDTH, WORLD_HEIGHT);
    const bw::ObjectList objects = world.getAllObjects();
    for (bw::ObjectListIterator it(&objects); !it.isDone(); it.next()) {
      it.currentObject()->setXVelocity(0);  // only the deletion is timed
      it.currentObject()->setYVelocity(0);
      world.markForDelete(it.currentObject());
    }
    state.ResumeTiming();
    world.update();
  }
  clearScene();
}

}  // namespace

BENCHMARK(WorldUpdate)->Arg(100)->Arg(1000)->Arg(5000)->MinTime(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(WorldUpdateListWalk)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->MinTime(1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(WorldUpdateSameDensity)->Arg(1000)->Arg(5000)->MinTime(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(WorldDeleteAll)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
