/*
 * Runs a stage from title to end. Step events count down, and at 0 the heroes and foes spawn;
 * after that, losing both heroes ends the game, while a foe count of 0 marks the level for
 * deletion. Other objects reach the stage through the static current_level and report to it with
 * heroHasDied and decrementFoeCount.
 */
#include "Level.h"

#include "EventKeyboard.h"
#include "EventLevelUp.h"
#include "EventStep.h"
#include "GameManager.h"
#include "GraphicsManager.h"
#include "Hero1.h"
#include "Hero2.h"
#include "LogManager.h"
#include "ResourceManager.h"
#include "StateArchive.h"
#include "WorldManager.h"

Level *Level::current_level = nullptr;

Level::Level()
    : foe_count(0),
      level_countdown(30),
      first_hero(nullptr),
      second_hero(nullptr),
      blank_sprite(1) {
  setSolidness(bw::INTANGIBLE);
  setAltitude(3);
  // During a restore describeShared sets current_level, so a level being rebuilt must not claim
  // it.
  if (!bw::WorldManager::getInstance().isRestoring()) {
    current_level = this;
  }
}

Level::~Level() {
  if (leadsOn()) {
    EventLevelUp event;
    bw::WorldManager::getInstance().onEvent(&event);
  }
  // A derived destructor runs before this one and may already have created the next stage, which
  // then owns current_level. Clearing it unconditionally would lose that stage.
  if (current_level == this) {
    current_level = nullptr;
  }
}

Level *Level::getCurrentLevel() {
  if (!current_level) {
    // The constructor stores the new level in current_level, but not during a restore, which is
    // why Hero's destructor checks for one before calling.
    new Level;
  }
  return current_level;
}

void Level::spawnHeroes() {
  first_hero = new Hero1;
  second_hero = new Hero2;
  first_hero->setPosition(bw::Position(16, 20));
  second_hero->setPosition(bw::Position(32, 20));
}

void Level::spawnFoes() {}

void Level::setFoeCount(int count) { foe_count = count; }

int Level::getFoeCount() const { return foe_count; }

void Level::setLevelCountdown(int steps) { level_countdown = steps; }

int Level::getLevelCountdown() const { return level_countdown; }

Hero *Level::getFirstHero() const { return first_hero; }

Hero *Level::getSecondHero() const { return second_hero; }

int Level::eventHandler(const bw::Event *event) {
  const std::string event_type = event->getType();
  if (event_type == bw::KEYBOARD_EVENT) {
    if (static_cast<const bw::EventKeyboard *>(event)->getKey() == bw::Input::ESCAPE) {
      bw::GameManager::getInstance().setGameOver(true);
    }
    return 1;
  }
  if (event_type == bw::STEP_EVENT) {
    level_countdown--;
    // The countdown keeps falling below 0, so this test holds for one step only: with the default
    // of 30, the thirtieth.
    if (level_countdown == 0) {
      spawnHeroes();
      spawnFoes();
      setSprite(&blank_sprite, true);
    }
    // Both pointers are also null while the title shows, so the countdown has to be over before
    // that means defeat. On the spawning step the new heroes are already set.
    if (!first_hero && !second_hero && level_countdown <= 0) {
      bw::GameManager::getInstance().setGameOver(true);
    }
    return 1;
  }
  return 0;
}

void Level::heroHasDied(Hero *hero) {
  // A hero that is neither of these two, such as one left from an earlier stage, changes nothing
  // here.
  if (hero == first_hero) {
    first_hero = nullptr;
  } else if (hero == second_hero) {
    second_hero = nullptr;
  }
}

void Level::decrementFoeCount() {
  // With two foes the first call leaves 1 and the second reaches 0. The count starts at 0, so
  // spawnFoes has to set it before a foe can be counted off.
  foe_count--;
  if (foe_count <= 0) {
    bw::WorldManager::getInstance().markForDelete(this);
  }
}

bool Level::showTitle(const std::string &label) {
  bw::Sprite *title = bw::ResourceManager::getInstance().getSprite(label);
  if (!title) {
    bw::LogManager::getInstance().writeLog("Level sprite not found!");
    return false;
  }
  setSprite(title, true);
  const int view_width = bw::WorldManager::getInstance().getView().getHorizontal();
  // A title 30 columns wide in a view of 80 is placed at column 25.
  setPosition(bw::Position((view_width - title->getWidth()) / 2, 4));
  return true;
}

void Level::setColors(bw::Color background, bw::Color ground) {
  // A stage rebuilt by a restore must not repaint: the saved ground colour comes back through
  // describeShared.
  if (bw::WorldManager::getInstance().isRestoring()) {
    return;
  }
  bw::GraphicsManager::getInstance().setBackgroundColor(background);
  bw::Sprite *ground_sprite = bw::ResourceManager::getInstance().getSprite("ground");
  if (ground_sprite) {
    ground_sprite->setColor(ground);
  }
}

void Level::shiftLeft(bw::Object *foe, int columns) {
  const bw::Position at = foe->getPosition();
  foe->setPosition(bw::Position(at.getX() - columns, at.getY()));
}

void Level::describeState(bw::StateArchive &archive) {
  Object::describeState(archive);
  archive.value(foe_count);
  archive.value(level_countdown);
  archive.object(first_hero);
  archive.object(second_hero);
}

void Level::describeShared(bw::StateArchive &archive) {
  archive.object(current_level);
  bw::Sprite *ground_sprite = bw::ResourceManager::getInstance().getSprite("ground");
  // A colour is archived even without the sprite, so the snapshot keeps the same layout.
  bw::Color ground = ground_sprite ? ground_sprite->getColor() : bw::WHITE;
  archive.enumeration(ground, bw::WHITE);
  if (archive.isRestoring() && ground_sprite) {
    ground_sprite->setColor(ground);
  }
}

bw::Sprite *Level::ownSprite() { return &blank_sprite; }

bool Level::leadsOn() {
  return !bw::GameManager::getInstance().getGameOver() &&
         !bw::WorldManager::getInstance().isRestoring();
}
