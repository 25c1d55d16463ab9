// libFuzzer target: feeds arbitrary bytes as a sprite file through the resource
// manager's loader, then uses a loaded sprite as the game would: on objects near the
// int limits, drawn frame by frame without a window, boxed and collided. Nothing may
// crash, leak, overflow or read out of bounds.

#include <stdlib.h>
#include <unistd.h>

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
#include "utility.h"

namespace {

std::string work_dir;
std::string input_path;

void removeWorkDir() {
  if (work_dir.empty()) {
    return;
  }
  unlink(input_path.c_str());
  unlink((work_dir + "/" + bw::LOGFILE_NAME).c_str());
  rmdir(work_dir.c_str());
}

}  // namespace

// The log is opened in a private directory where the log file is a link to /dev/null,
// so every log line is still formatted but nothing piles up on disk. The working
// directory is restored, so that relative corpus and crash file paths keep working.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // A memory file system where there is one: rewriting the input file on a disk costs
  // far more than loading it.
  char pattern[] = "/dev/shm/sprite_fuzzer.XXXXXX";
  char fallback_pattern[] = "/tmp/sprite_fuzzer.XXXXXX";
  char *dir = mkdtemp(pattern);
  if (dir == nullptr) {
    dir = mkdtemp(fallback_pattern);
  }
  char *old_dir = getcwd(nullptr, 0);
  if (old_dir == nullptr || dir == nullptr || chdir(dir) != 0) {
    std::perror("sprite_fuzzer: temporary directory");
    std::abort();
  }
  work_dir = dir;
  input_path = work_dir + "/input.txt";
  std::atexit(removeWorkDir);
  if (symlink("/dev/null", bw::LOGFILE_NAME.c_str()) != 0 ||
      bw::LogManager::getInstance().startUp() != 0 || chdir(old_dir) != 0) {
    std::perror("sprite_fuzzer: log");
    std::abort();
  }
  free(old_dir);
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
  FILE *file = std::fopen(input_path.c_str(), "wb");
  if (file == nullptr) {
    return 0;
  }
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  bw::ResourceManager &resource_manager = bw::ResourceManager::getInstance();
  if (resource_manager.loadSprite(input_path, "fuzz") == 0) {
    useSprite(resource_manager.getSprite("fuzz"));
    resource_manager.unloadSprite("fuzz");
  }
  return 0;
}
