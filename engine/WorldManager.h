#ifndef BW_WORLD_MANAGER_H
#define BW_WORLD_MANAGER_H

#include "Box.h"
#include "Manager.h"
#include "ObjectList.h"
#include "Position.h"
#include "SpatialGrid.h"

namespace bw {

class Object;

/// Owns every object: moves and collides them, deletes the marked ones, draws them
/// through the view, which may follow one object.
class WorldManager : public Manager {
 public:
  /// The one world manager of the program.
  static WorldManager &getInstance();

  /// Starts the manager; objects made before, or held from an earlier start-up, stay.
  int startUp() override;
  /// Deletes every object in the world, and those the full world left out.
  void shutDown() override;

  /// Called by the Object constructor; -1 when the world is full: the object is then
  /// logged, left out of the world and deleted at the end of the update.
  int insertObject(Object *object);
  /// Called by the Object destructor; -1 when the object is not in the world.
  int removeObject(Object *object);
  /// Every object in the world.
  ObjectList getAllObjects() const;

  /// Deletes the object at the end of this frame's update; 1 when it was already marked
  /// or cannot be marked.
  int markForDelete(Object *object);
  /// Moves every object by its velocity, then deletes the marked ones.
  void update();
  /// Draws the objects that meet the view, altitude 0 first.
  void draw();

  /// Moves the object to where, sending collision and out events; -1 when two blocking
  /// objects would overlap (the object stays).
  int moveObject(Object *object, Position where);
  /// The solid objects other than object whose boxes meet object's box placed at where.
  ObjectList isCollision(Object *object, Position where) const;

  /// The world's extent; objects leaving it get an out event.
  void setBoundary(Box boundary);
  /// The world's extent.
  Box getBoundary() const;
  /// The part of the world shown, in world cells.
  void setView(Box view);
  /// The part of the world shown.
  Box getView() const;
  /// Centres the view on where, as far as the boundary allows.
  void setViewPosition(Position where);
  /// Follows the object (null stops following); -1 when it is not in the world.
  int setViewFollowing(Object *object);
  /// The object the view follows; null for none.
  Object *getViewFollowing() const;

  /// True while a snapshot puts the world back. Objects are then made and deleted only to
  /// match the snapshot, which restores every object's state and the game's shared state
  /// afterwards: constructors and destructors must not act on anything but their own object
  /// (no other objects made or told, no events, no shared state changed) while it is true.
  bool isRestoring() const;

 private:
  friend class Object;
  friend class WorldSnapshot;

  WorldManager();
  /// Called by an object whose position, box or solidness has changed.
  void objectChanged(Object *object);
  /// Deletes the marked objects, and those marked by their destructors.
  void deleteMarked();
  /// The id for a new object: one more than the last given.
  int takeId();
  /// Takes the objects' order from order (the same objects) and files them again in it.
  void reorder(const ObjectList &order);

  ObjectList all_objects;
  ObjectList to_delete;
  Box boundary;
  Box view;
  Object *followed_object;
  /// The last id given to an object.
  int last_id;
  bool restoring;
  /// Finds collision candidates near a box instead of walking the whole list.
  SpatialGrid grid;
};

}  // namespace bw

#endif
