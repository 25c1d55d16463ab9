/*
 * Sets up a dolphin on a random frame; out picks a random row and speed, both at the start and at
 * each return to the left edge.
 */
#include "Dolphin.h"

#include "EventLevelUp.h"
#include "EventOut.h"
#include "LogManager.h"
#include "RandomSource.h"
#include "ResourceManager.h"
#include "WorldManager.h"

Dolphin::Dolphin() {
  setType("Dolphin");
  setSolidness(bw::INTANGIBLE);
  setAltitude(0);
  bw::Sprite *dolphin = bw::ResourceManager::getInstance().getSprite("dolphin");
  if (!dolphin) {
    bw::LogManager::getInstance().writeLog("Dolphin sprite not found!");
    // Without a sprite the dolphin gets no row or speed here, as out is not reached.
    return;
  }
  setSprite(dolphin, true);
  setSpriteSlowdown(4);
  setSpriteIndex(bw::RandomSource::getInstance().next() % 4);
  out();
}

Dolphin::~Dolphin() {}

int Dolphin::eventHandler(const bw::Event *event) {
  const std::string event_type = event->getType();
  if (event_type == bw::OUT_EVENT) {
    out();
    return 1;
  }
  if (event_type == LEVEL_UP_EVENT) {
    bw::WorldManager::getInstance().markForDelete(this);
    return 0;
  }
  return 0;
}

void Dolphin::out() {
  setPosition(bw::Position(0, bw::RandomSource::getInstance().next() % 40));
  // The divisor runs from 1 to 10, so speeds go from 4 / 1 = 4 down to 4 / 10 = 0.4 columns per
  // step.
  setXVelocity(static_cast<float>(4.0 / (bw::RandomSource::getInstance().next() % 10 + 1)));
}
