#ifndef BULLET_H
#define BULLET_H

#include "Color.h"
#include "Hero.h"
#include "Object.h"
#include "Position.h"

/// A pistol shot flying level at half a column per step in its shooter's colour; gone at
/// its first contact, on leaving the screen or when the stage ends. Owned by the world.
class Bullet : public bw::Object {
 public:
  Bullet(FACING facing, bw::Position position, bw::Color color);

  int eventHandler(const bw::Event *event) override;
  /// Paints the shared sprite in this bullet's colour, then draws it.
  void draw() override;
  void describeState(bw::StateArchive &archive) override;

  /// True when the object's box reaches past the bullet's column on its side of flight.
  bool headingTowards(const bw::Object *object) const;

  FACING getFacing() const;
  bw::Color getColor() const;

 private:
  FACING facing;
  bw::Color color;
};

#endif
