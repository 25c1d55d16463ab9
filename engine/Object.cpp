/*
 * Holds what an object in the world is and shows, and keeps the world manager informed of it.
 * Construction takes an id and joins the world, destruction leaves it, and the setters that change
 * position, box or solidness report the change. Velocities are kept as fractions and turned into
 * whole cells by a countdown per axis. Drawing also advances the animation, so the sprite index
 * and its count are part of the state that describeState passes to hashes and snapshots.
 */
#include "Object.h"

#include <climits>
#include <cmath>
#include <utility>

#include "GameManager.h"
#include "GraphicsManager.h"
#include "LogManager.h"
#include "Sprite.h"
#include "StateArchive.h"
#include "WorldManager.h"

namespace bw {

namespace {

/// Whole cells to move this frame for one axis; the countdown carries the fraction over.
/// A velocity that is not a number or infinite moves nothing; a huge one saturates at the
/// largest int step in its direction.
int velocityStep(float velocity, float &countdown) {
  if (velocity == 0 || !std::isfinite(velocity)) return 0;
  // At 2.5 cells a frame from a countdown of 1, the first call reaches -1.5, moves 2 cells and
  // leaves 0.5; the second reaches -2, moves 3 and leaves 1. That makes 5 cells in two frames. A
  // countdown still above zero means no whole cell is due yet.
  countdown = static_cast<float>(static_cast<double>(countdown) - std::fabs(velocity));
  if (countdown > 0) return 0;
  const float whole = std::floor(1.0f - countdown);
  // Converting a float beyond int's range is undefined, so the size is tested before the cast;
  // -INT_MAX still fits too.
  const int cells = whole < static_cast<float>(INT_MAX) ? static_cast<int>(whole) : INT_MAX;
  countdown = static_cast<float>(1.0 + std::fmod(static_cast<double>(countdown), 1.0));
  return velocity > 0 ? cells : -cells;
}

}  // namespace

Object::Object()
    : type(UNDEFINED_OBJECT),
      position(),
      altitude(2),
      x_velocity(0),
      x_velocity_countdown(0),
      y_velocity(0),
      y_velocity_countdown(0),
      solidness(OVERLAPPING),
      sprite(nullptr),
      sprite_mark(),
      centered(false),
      sprite_index(0),
      sprite_slowdown(1),
      sprite_slowdown_count(0),
      box(),
      grid_slot(-1) {
  // Joining comes last, once every field has its starting value. The derived class is not
  // constructed yet at this point, so a virtual call made during the insertion would reach
  // Object's own version.
  id = WorldManager::getInstance().takeId();
  WorldManager::getInstance().insertObject(this);
}

Object::~Object() { WorldManager::getInstance().removeObject(this); }

int Object::eventHandler(const Event *) { return 0; }

void Object::draw() {
  if (sprite == nullptr) return;
  GraphicsManager::getInstance().drawFrame(position, sprite->getFrame(sprite_index), centered,
                                           sprite->getColor());
  // A paused game's sprites keep their frame.
  if (sprite_slowdown == 0 || GameManager::getInstance().isPaused()) return;
  // With a slowdown of 3, a sprite frame is drawn three times: the count goes 1, 2, then reaches
  // 3, returns to 0 and the index moves on, wrapping after the last frame.
  int count = sprite_slowdown_count + 1;
  if (count >= sprite_slowdown) {
    count = 0;
    sprite_index++;
    if (sprite_index >= sprite->getFrameCount()) sprite_index = 0;
  }
  sprite_slowdown_count = count;
}

void Object::describeState(StateArchive &archive) {
  // The order is the format: a snapshot is read back through these same calls, so moving one
  // changes what each field receives. The values go straight to the fields, without the setters
  // and their objectChanged calls.
  archive.value(type);
  archive.value(position);
  archive.value(altitude);
  archive.value(x_velocity);
  archive.value(x_velocity_countdown);
  archive.value(y_velocity);
  archive.value(y_velocity_countdown);
  archive.enumeration(solidness, INTANGIBLE);
  describeSprite(archive);
  archive.value(centered);
  archive.value(sprite_index);
  archive.value(sprite_slowdown);
  archive.value(sprite_slowdown_count);
  archive.value(box);
}

Sprite *Object::ownSprite() { return nullptr; }

void Object::describeSprite(StateArchive &archive) {
  Sprite *own = ownSprite();
  bool shows_own = own != nullptr && sprite == own;
  // Comes before the sprite because a restore reads the flag here and learns from it whether a
  // label follows.
  if (archive.isSnapshot()) archive.value(shows_own);
  Sprite *shown = sprite;
  // The hash names every sprite by label; a snapshot names an own sprite by the flag alone.
  if (!shows_own || !archive.isSnapshot()) archive.sprite(shown);
  if (!archive.isRestoring()) return;
  if (shows_own && own == nullptr) {
    archive.fail("an object of a class without a sprite of its own shows one");
    return;
  }
  if (shows_own) shown = own;
  if (shown == sprite) return;
  // Set directly and not through setSprite, which would reset the index and resize the box;
  // describeState handles those fields itself.
  sprite = shown;
  sprite_mark = sprite != nullptr ? sprite->shown_mark : nullptr;
}

void Object::setId(int new_id) { id = new_id; }

int Object::getId() const { return id; }

void Object::setType(std::string new_type) { type = std::move(new_type); }

std::string Object::getType() const { return type; }

void Object::setPosition(Position new_position) {
  position = new_position;
  WorldManager::getInstance().objectChanged(this);
}

Position Object::getPosition() const { return position; }

int Object::setAltitude(int new_altitude) {
  if (new_altitude < 0 || new_altitude > 4) return -1;
  altitude = new_altitude;
  return 0;
}

int Object::getAltitude() const { return altitude; }

void Object::setXVelocity(float new_x_velocity) { x_velocity = new_x_velocity; }

float Object::getXVelocity() const { return x_velocity; }

void Object::setYVelocity(float new_y_velocity) { y_velocity = new_y_velocity; }

float Object::getYVelocity() const { return y_velocity; }

int Object::getXVelocityStep() { return velocityStep(x_velocity, x_velocity_countdown); }

int Object::getYVelocityStep() { return velocityStep(y_velocity, y_velocity_countdown); }

bool Object::isSolid() const { return solidness != INTANGIBLE; }

int Object::setSolidness(Solidness new_solidness) {
  solidness = new_solidness;
  WorldManager::getInstance().objectChanged(this);
  return 0;
}

Solidness Object::getSolidness() const { return solidness; }

void Object::setSprite(Sprite *new_sprite, bool set_box) {
  sprite = new_sprite;
  // Replacing the mark also lets go of the previous sprite's, so sprite and sprite_mark must
  // change together.
  sprite_mark = sprite != nullptr ? sprite->shown_mark : nullptr;
  sprite_index = 0;
  if (set_box && sprite != nullptr) {
    // The box stores extents, one less than the size in cells: a sprite 5 wide and 1 high gives 4
    // and 0.
    box.setHorizontal(sprite->getWidth() - 1);
    box.setVertical(sprite->getHeight() - 1);
    WorldManager::getInstance().objectChanged(this);
  }
}

Sprite *Object::getSprite() const { return sprite; }

void Object::setCentered(bool new_centered) { centered = new_centered; }

bool Object::isCentered() const { return centered; }

void Object::setSpriteIndex(int index) {
  // Without a sprite there is no upper limit to check, so any index from 0 up is stored; setSprite
  // later puts it back to 0.
  if (index < 0 || (sprite != nullptr && index >= sprite->getFrameCount())) {
    LogManager::getInstance().writeLog("Attempting to set illegal sprite index!");
    return;
  }
  sprite_index = index;
}

int Object::getSpriteIndex() const { return sprite_index; }

void Object::setSpriteSlowdown(int slowdown) { sprite_slowdown = slowdown; }

int Object::getSpriteSlowdown() const { return sprite_slowdown; }

void Object::setSpriteSlowdownCount(int count) { sprite_slowdown_count = count; }

int Object::getSpriteSlowdownCount() const { return sprite_slowdown_count; }

void Object::setBox(Box new_box) {
  box = new_box;
  WorldManager::getInstance().objectChanged(this);
}

Box Object::getBox() const { return box; }

}  // namespace bw
