#ifndef BW_TEST_OBJECTS_H
#define BW_TEST_OBJECTS_H

// Small helpers shared by the engine tests: a log in a temporary working folder, a world
// that is started and shut down around a test, and an object that records what happens to it.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Box.h"
#include "Event.h"
#include "EventCollision.h"
#include "EventOut.h"
#include "EventStep.h"
#include "LogManager.h"
#include "Object.h"
#include "ObjectList.h"
#include "ObjectListIterator.h"
#include "Position.h"
#include "ScratchFolder.h"
#include "WorldManager.h"

namespace bwtest {

/// The log's lines with their "HH:MM:SS: " stamps cut off.
inline std::vector<std::string> logMessages() {
  std::vector<std::string> messages;
  for (const std::string &line : readLines(bw::LOGFILE_NAME))
    messages.push_back(line.size() >= 10 ? line.substr(10) : line);
  return messages;
}

/// A log in a temporary folder, flushed line by line, for tests that read what was logged.
class ScopedLog {
 public:
  ScopedLog() {
    bw::LogManager::getInstance().startUp();
    bw::LogManager::getInstance().setFlush(true);
  }
  ~ScopedLog() { bw::LogManager::getInstance().shutDown(); }

 private:
  ScratchFolder folder;
};

inline std::string str(bw::Position p) {
  return "(" + std::to_string(p.getX()) + "," + std::to_string(p.getY()) + ")";
}

inline std::string str(bw::Box b) {
  return str(b.getCorner()) + " " + std::to_string(b.getHorizontal()) + "x" +
         std::to_string(b.getVertical());
}

inline bw::WorldManager &world() { return bw::WorldManager::getInstance(); }

/// Starts the world with a 160 x 48 view at the origin (as the game's start-up leaves it)
/// and shuts it down at the end of the scope, deleting the objects still in it. Declare it
/// after anything the objects' destructors use and before any object on the stack.
class WorldScope {
 public:
  WorldScope() {
    world().startUp();
    world().setView(bw::Box(bw::Position(0, 0), 160, 48));
  }
  ~WorldScope() { world().shutDown(); }
  WorldScope(const WorldScope &) = delete;
  WorldScope &operator=(const WorldScope &) = delete;
};

/// The type strings of a list's objects, in list order.
inline std::vector<std::string> names(const bw::ObjectList &list) {
  std::vector<std::string> result;
  for (bw::ObjectListIterator it(&list); !it.isDone(); it.next())
    result.push_back(it.currentObject()->getType());
  return result;
}

using Record = std::vector<std::string>;

/// An object that appends to a shared record, as "name:what", each event it gets
/// ("A:step 3", "A:collision A>B at (5,5)", "A:out at (160,5)"), each draw ("A:draw at (2,0)")
/// and its deletion ("A:deleted"). Its type string is its name. The hooks let a test act
/// inside a handler or the destructor.
class RecordingObject : public bw::Object {
 public:
  RecordingObject(Record &new_record, std::string name, bw::Position new_position = bw::Position(),
                  bw::Solidness new_solidness = bw::OVERLAPPING)
      : record(new_record) {
    setType(std::move(name));
    setPosition(new_position);
    setSolidness(new_solidness);
  }
  ~RecordingObject() override {
    record.push_back(getType() + ":deleted");
    if (on_delete) on_delete(*this);
  }

  int eventHandler(const bw::Event *event) override {
    record.push_back(getType() + ":" + describe(event));
    if (on_event) on_event(*this, event);
    return 0;
  }

  void draw() override {
    record.push_back(getType() + ":draw at " + str(getPosition()));
    bw::Object::draw();
  }

  std::function<void(RecordingObject &, const bw::Event *)> on_event;
  std::function<void(RecordingObject &)> on_delete;

 private:
  std::string describe(const bw::Event *event) const {
    const std::string event_type = event->getType();
    if (event_type == bw::STEP_EVENT)
      return "step " + std::to_string(static_cast<const bw::EventStep *>(event)->getStepCount());
    if (event_type == bw::COLLISION_EVENT) {
      auto collision = static_cast<const bw::EventCollision *>(event);
      return "collision " + collision->getObject1()->getType() + ">" +
             collision->getObject2()->getType() + " at " + str(collision->getPosition());
    }
    if (event_type == bw::OUT_EVENT) return "out at " + str(getPosition());
    return event_type;
  }

  Record &record;
};

/// The entries of a record that contain the given text, in order.
inline Record only(const Record &record, const std::string &text) {
  Record result;
  for (const std::string &entry : record)
    if (entry.find(text) != std::string::npos) result.push_back(entry);
  return result;
}

}  // namespace bwtest

#endif
