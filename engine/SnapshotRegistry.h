#ifndef BW_SNAPSHOT_REGISTRY_H
#define BW_SNAPSHOT_REGISTRY_H

#include <functional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace bw {

class Object;
class StateArchive;

/// What a snapshot needs to know of the game, filled by the game at start-up: each class of
/// object it may save (by its C++ class, with a name and a way to make one for a restore),
/// and the game's shared state outside any object (statics that a frame reads).
class SnapshotRegistry {
 public:
  /// Makes an object of one class, in the world, for a restore to describe.
  using Factory = std::function<Object *()>;
  /// Describes a piece of shared state to an archive.
  using Describer = std::function<void(StateArchive &)>;

  /// The one registry of the program.
  static SnapshotRegistry &getInstance();

  /// Registers a class made by its default constructor.
  template <class Kind>
  void addClass(const std::string &name) {
    addClass<Kind>(name, [] { return new Kind; });
  }
  /// Registers a class made by make (for constructors that take arguments: any values
  /// will do, since the restore describes the object afterwards).
  template <class Kind, class Make>
  void addClass(const std::string &name, Make make) {
    add(typeid(Kind), name, [make]() -> Object * { return make(); });
  }
  /// Registers shared state; snapshots describe it after every object, in the order added.
  /// A name given again replaces the describer.
  void addShared(const std::string &name, Describer describer);
  /// Forgets every class and shared state.
  void clear();

  /// The class's number, or -1 for an object of a class never registered (only the exact
  /// class counts, never a base).
  int classOf(const Object &object) const;
  /// How many classes are registered.
  int getClassCount() const;
  /// The name a class was registered under.
  const std::string &getClassName(int number) const;
  /// A new object of class number; null (logged) when its factory made none of that class.
  Object *make(int number) const;
  /// Describes all shared state.
  void describeShared(StateArchive &archive) const;

 private:
  struct Class {
    std::type_index type;
    std::string name;
    Factory factory;
  };

  SnapshotRegistry() = default;
  /// Registers a class; the same class given again takes the new name and factory.
  void add(std::type_index type, const std::string &name, Factory factory);

  std::vector<Class> classes;
  std::vector<std::pair<std::string, Describer>> shared;
};

}  // namespace bw

#endif
