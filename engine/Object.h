#ifndef BW_OBJECT_H
#define BW_OBJECT_H

#include <memory>
#include <string>

#include "Box.h"
#include "Position.h"

namespace bw {

class Event;
class Sprite;
class StateHash;

const std::string UNDEFINED_OBJECT = "bw::undefined";

enum Solidness : int {
  BLOCKING,     ///< collides, and two blocking objects never overlap
  OVERLAPPING,  ///< collides, but never refuses a move
  INTANGIBLE,   ///< takes part in no collision
};

/// Anything that lives in the world. Joins the world manager when constructed and leaves
/// it when destroyed; only the world manager deletes objects.
class Object {
 public:
  Object();
  virtual ~Object();

  Object(const Object &) = delete;
  Object &operator=(const Object &) = delete;

  /// Returns 1 for an event the object handled; the base ignores every event.
  virtual int eventHandler(const Event *event);
  /// Draws the current sprite frame and advances the animation.
  virtual void draw();
  /// Adds what the object's future depends on to a state hash: its place, motion,
  /// picture and solidness. A game class adds its own counters after these.
  virtual void addToHash(StateHash &hash) const;

  void setId(int id);
  int getId() const;
  void setType(std::string type);
  std::string getType() const;
  /// Places the object directly: no collision test, no events.
  void setPosition(Position position);
  Position getPosition() const;
  /// 0 to 4 is stored (0 drawn first); anything else returns -1.
  int setAltitude(int altitude);
  int getAltitude() const;

  void setXVelocity(float x_velocity);
  float getXVelocity() const;
  void setYVelocity(float y_velocity);
  float getYVelocity() const;
  /// Whole cells to move on this axis this frame; advances the axis's fractional countdown.
  int getXVelocityStep();
  int getYVelocityStep();

  bool isSolid() const;
  int setSolidness(Solidness solidness);
  Solidness getSolidness() const;

  /// Shows the sprite from its first frame; with set_box the box takes the sprite's size.
  /// The sprite counts the object among those showing it until it shows another or dies.
  void setSprite(Sprite *sprite, bool set_box = true);
  Sprite *getSprite() const;
  void setCentered(bool centered);
  bool isCentered() const;
  /// Logs and ignores an index outside the sprite's frames.
  void setSpriteIndex(int index);
  int getSpriteIndex() const;
  void setSpriteSlowdown(int slowdown);
  int getSpriteSlowdown() const;
  void setSpriteSlowdownCount(int count);
  int getSpriteSlowdownCount() const;

  /// The collision and culling box, relative to the position.
  void setBox(Box box);
  Box getBox() const;

 private:
  friend class SpatialGrid;

  int id;
  std::string type;
  Position position;
  int altitude;
  float x_velocity;
  float x_velocity_countdown;
  float y_velocity;
  float y_velocity_countdown;
  Solidness solidness;
  Sprite *sprite;
  /// The shown sprite's mark, held so that the sprite counts this object.
  std::shared_ptr<const void> sprite_mark;
  bool centered;
  int sprite_index;
  int sprite_slowdown;
  int sprite_slowdown_count;
  Box box;
  /// Where the world manager's collision index keeps this object; -1 outside the world.
  int grid_slot;
};

}  // namespace bw

#endif
