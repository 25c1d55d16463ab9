/*
 * Keeps the name and started flag that concrete managers share, and broadcasts events to the
 * world's objects.
 */
#include "Manager.h"

#include <utility>

#include "Object.h"
#include "ObjectList.h"
#include "ObjectListIterator.h"
#include "WorldManager.h"

namespace bw {

Manager::Manager() : type(UNDEFINED_MANAGER), is_started(false) {}

Manager::~Manager() {}

// The flag is set only here, so an override that fails must return before calling this, as
// LogManager does.
int Manager::startUp() {
  is_started = true;
  return 0;
}

void Manager::shutDown() { is_started = false; }

bool Manager::isStarted() const { return is_started; }

void Manager::setType(std::string new_type) { type = std::move(new_type); }

std::string Manager::getType() const { return type; }

int Manager::onEvent(const Event *event) const {
  // A snapshot: objects created by handlers during this broadcast do not get it.
  const ObjectList objects = WorldManager::getInstance().getAllObjects();
  // Counts objects reached, whether or not their handler used the event.
  int count = 0;
  for (ObjectListIterator it(&objects); !it.isDone(); it.next()) {
    it.currentObject()->eventHandler(event);
    count++;
  }
  return count;
}

}  // namespace bw
