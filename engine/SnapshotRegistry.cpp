/*
 * Keeps the game's classes and shared state in the order they were registered. A class's number is
 * its index in classes, so it depends on that order and holds until clear. classOf turns an object
 * into its number, and make turns a number back into an object, checking the result with classOf.
 */
#include "SnapshotRegistry.h"

#include "LogManager.h"
#include "Object.h"
#include "WorldManager.h"

namespace bw {

SnapshotRegistry &SnapshotRegistry::getInstance() {
  static SnapshotRegistry registry;
  return registry;
}

void SnapshotRegistry::add(std::type_index type, const std::string &name, Factory factory) {
  for (Class &known : classes) {
    if (known.type == type) {
      // Replaced in place, so this class and those after it keep their numbers.
      known.name = name;
      known.factory = std::move(factory);
      return;
    }
  }
  classes.push_back(Class{type, name, std::move(factory)});
}

void SnapshotRegistry::addShared(const std::string &name, Describer describer) {
  for (auto &known : shared) {
    if (known.first == name) {
      known.second = std::move(describer);
      return;
    }
  }
  shared.emplace_back(name, std::move(describer));
}

void SnapshotRegistry::clear() {
  classes.clear();
  shared.clear();
}

int SnapshotRegistry::classOf(const Object &object) const {
  const std::type_index type(typeid(object));
  for (size_t number = 0; number < classes.size(); number++) {
    if (classes[number].type == type) return static_cast<int>(number);
  }
  return -1;
}

int SnapshotRegistry::getClassCount() const { return static_cast<int>(classes.size()); }

const std::string &SnapshotRegistry::getClassName(int number) const {
  // The number is not checked: the -1 of classOf must not get here.
  return classes[static_cast<size_t>(number)].name;
}

Object *SnapshotRegistry::make(int number) const {
  Object *object = classes[static_cast<size_t>(number)].factory();
  if (object != nullptr && classOf(*object) == number) return object;
  LogManager::getInstance().writeLog("SnapshotRegistry: the factory of %s made no %s",
                                     getClassName(number).c_str(), getClassName(number).c_str());
  // The factory made its object in the world, so one of the wrong class has to be taken out again.
  if (object != nullptr) WorldManager::getInstance().markForDelete(object);
  return nullptr;
}

void SnapshotRegistry::describeShared(StateArchive &archive) const {
  for (const auto &entry : shared) entry.second(archive);
}

}  // namespace bw
