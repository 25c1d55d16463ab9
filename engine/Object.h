#ifndef BW_OBJECT_H
#define BW_OBJECT_H

#include <memory>
#include <string>

#include "Box.h"
#include "Position.h"

namespace bw {

class Event;
class Sprite;
class StateArchive;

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
  /// Describes what the object's future depends on, for the state hash and for snapshots:
  /// its place, motion, picture and solidness. A class of the game calls its base's, then
  /// describes its own fields after these, always in the same order.
  virtual void describeState(StateArchive &archive);

  /// Sets the object's identity; the world manager gives every object its own.
  void setId(int id);
  /// The object's identity, unique in the world.
  int getId() const;
  /// Names the object's kind, for the game's own tests.
  void setType(std::string type);
  /// The object's kind.
  std::string getType() const;
  /// Places the object directly: no collision test, no events.
  void setPosition(Position position);
  /// The object's cell in the world.
  Position getPosition() const;
  /// 0 to 4 is stored (0 drawn first); anything else returns -1.
  int setAltitude(int altitude);
  /// The drawing layer, 0 to 4.
  int getAltitude() const;

  /// Cells a frame moved across (negative: left); fractions add up over frames.
  void setXVelocity(float x_velocity);
  /// Cells a frame moved across.
  float getXVelocity() const;
  /// Cells a frame moved down (negative: up); fractions add up over frames.
  void setYVelocity(float y_velocity);
  /// Cells a frame moved down.
  float getYVelocity() const;
  /// Whole cells to move on this axis this frame; advances the axis's fractional countdown.
  int getXVelocityStep();
  /// As getXVelocityStep, down the screen.
  int getYVelocityStep();

  /// Whether the object takes part in collisions (BLOCKING or OVERLAPPING).
  bool isSolid() const;
  /// How the object collides; returns 0.
  int setSolidness(Solidness solidness);
  /// How the object collides.
  Solidness getSolidness() const;

  /// Shows the sprite from its first frame; with set_box the box takes the sprite's size.
  /// The sprite counts the object among those showing it until it shows another or dies.
  void setSprite(Sprite *sprite, bool set_box = true);
  /// The sprite shown; null for none.
  Sprite *getSprite() const;
  /// Whether the sprite is drawn centred on the position rather than from it.
  void setCentered(bool centered);
  /// Whether the sprite is drawn centred on the position.
  bool isCentered() const;
  /// Logs and ignores an index outside the sprite's frames.
  void setSpriteIndex(int index);
  /// The frame of the sprite shown.
  int getSpriteIndex() const;
  /// Frames each sprite frame shows; 0 stops the animation.
  void setSpriteSlowdown(int slowdown);
  /// Frames each sprite frame shows.
  int getSpriteSlowdown() const;
  /// Frames the current sprite frame has shown.
  void setSpriteSlowdownCount(int count);
  /// Frames the current sprite frame has shown.
  int getSpriteSlowdownCount() const;

  /// The collision and culling box, relative to the position.
  void setBox(Box box);
  /// The collision and culling box, relative to the position.
  Box getBox() const;

 protected:
  /// A sprite the object owns rather than the resource manager (so it has no label of its
  /// own); a snapshot shows it again when the object was showing it. Null for none.
  virtual Sprite *ownSprite();

 private:
  friend class SpatialGrid;

  /// The sprite shown, in a description: by label, or as the object's own.
  void describeSprite(StateArchive &archive);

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
