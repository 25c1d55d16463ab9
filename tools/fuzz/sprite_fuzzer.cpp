// libFuzzer target: feeds arbitrary bytes as a sprite file through the resource
// manager's loader, then uses a loaded sprite as the game would: on objects near the
// int limits, drawn frame by frame without a window, boxed and collided. Nothing may
// crash, leak, overflow or read out of bounds.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "LogManager.h"
#include "Object.h"
#include "Position.h"
#include "ResourceManager.h"
#include "Sprite.h"
#include "WorldManager.h"
#include "fuzz_scratch.h"
#include "utility.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz_scratch::open("sprite_fuzzer", "input.txt");
  bw::ResourceManager::getInstance().startUp();
  bw::WorldManager &world_manager = bw::WorldManager::getInstance();
  world_manager.startUp();
  world_manager.setView(bw::Box(bw::Position(0, 0), 160, 48));
  return 0;
}

namespace {

// Places objects showing the sprite at ordinary cells and at the int limits, moves one
// onto the other, draws every frame and deletes them through the world, as the game does.
void useSprite(bw::Sprite *sprite) {
  bw::WorldManager &world_manager = bw::WorldManager::getInstance();
  const bw::Position places[] = {bw::Position(0, 0), bw::Position(INT_MAX, INT_MIN),
                                 bw::Position(INT_MIN, INT_MAX)};
  for (const bw::Position &place : places) {
    bw::Object *still = new bw::Object;
    bw::Object *mover = new bw::Object;
    for (bw::Object *object : {still, mover}) {
      object->setSprite(sprite, true);
      object->setPosition(place);
      object->setCentered(object == mover);
      object->setXVelocity(1e10f);
    }
    world_manager.moveObject(mover, bw::Position(bw::saturatedAdd(place.getX(), 1), place.getY()));
    bw::boxIntersectsBox(bw::getWorldBox(mover), world_manager.getView());
    for (int i = 0; i < sprite->getFrameCount(); i++) {
      mover->draw();
    }
    world_manager.update();
    world_manager.markForDelete(still);
    world_manager.markForDelete(mover);
    world_manager.update();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (!fuzz_scratch::write(data, size)) {
    return 0;
  }
  bw::ResourceManager &resource_manager = bw::ResourceManager::getInstance();
  if (resource_manager.loadSprite(fuzz_scratch::input(), "fuzz") == 0) {
    useSprite(resource_manager.getSprite("fuzz"));
    resource_manager.unloadSprite("fuzz");
  }
  return 0;
}
