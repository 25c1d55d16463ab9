/*
 * Shows the opening pages and starts play. A page turn needs both the right sprite on show and its
 * flag still unset, so each happens once, and both flags go into the snapshot with the object.
 */
#include "Instruction.h"

#include "Dolphin.h"
#include "EventKeyboard.h"
#include "GameManager.h"
#include "Ground.h"
#include "Level1.h"
#include "LogManager.h"
#include "ResourceManager.h"
#include "Sprite.h"
#include "StateArchive.h"
#include "WorldManager.h"

namespace {

bool showsSprite(const bw::Object *object, const char *label) {
  const bw::Sprite *sprite = object->getSprite();
  return sprite && sprite->getLabel() == label;
}

}  // namespace

Instruction::Instruction() : advanced(false), started(false) {
  bw::Sprite *page = bw::ResourceManager::getInstance().getSprite("instruction1");
  if (!page) {
    bw::LogManager::getInstance().writeLog("Instruction sprite not found!");
    return;
  }
  setSprite(page, true);
  const bw::Box boundary = bw::WorldManager::getInstance().getBoundary();
  setPosition(bw::Position(boundary.getHorizontal() / 2 - 9, boundary.getVertical() / 2 - 3));
  // A page rebuilt by a restore must not bring four new dolphins with it.
  if (bw::WorldManager::getInstance().isRestoring()) {
    return;
  }
  for (int i = 0; i < 4; i++) {
    new Dolphin;
  }
}

int Instruction::eventHandler(const bw::Event *event) {
  if (event->getType() != bw::KEYBOARD_EVENT) {
    return 0;
  }
  const bw::Input::Key key = static_cast<const bw::EventKeyboard *>(event)->getKey();
  if (key == bw::Input::ESCAPE) {
    bw::GameManager::getInstance().setGameOver(true);
    return 1;
  }
  if (key == bw::Input::Q && showsSprite(this, "instruction1") && !advanced) {
    bw::Sprite *page = bw::ResourceManager::getInstance().getSprite("instruction2");
    if (!page) {
      bw::LogManager::getInstance().writeLog("Instruction sprite not found!");
      // The advanced flag is still false here, so the next Q tries again; U does nothing until the
      // second page shows.
      return 0;
    }
    setSprite(page, true);
    advanced = true;
    return 1;
  }
  if (key == bw::Input::U && showsSprite(this, "instruction2") && !started) {
    new Ground;
    new Level1;
    bw::WorldManager::getInstance().markForDelete(this);
    // The object lives on after markForDelete, so this flag keeps another U from creating a second
    // Ground and Level1 before it is gone.
    started = true;
    return 1;
  }
  return 1;
}

void Instruction::describeState(bw::StateArchive &archive) {
  Object::describeState(archive);
  archive.value(advanced);
  archive.value(started);
}
