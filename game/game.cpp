/*
 * Gives the engine what this game needs: sprites and sounds under their labels, the classes for
 * snapshots, the pause keys and an Instruction to begin the world. It also draws the box shown
 * during a pause. The functions keep no state of their own; what they load or register is handed
 * to the engine's managers. A resource that fails to load is reported on standard output, and
 * loading goes on with the rest.
 */
#include "game.h"

#include <cstdio>
#include <string>

#include "Bullet.h"
#include "Corporal.h"
#include "Dolphin.h"
#include "EventKeyboard.h"
#include "GameManager.h"
#include "GraphicsManager.h"
#include "Ground.h"
#include "Hero1.h"
#include "Hero2.h"
#include "Instruction.h"
#include "Level1.h"
#include "Level2.h"
#include "Level3.h"
#include "Level4.h"
#include "Level5.h"
#include "LevelWin.h"
#include "ResourceManager.h"
#include "SnapshotRegistry.h"
#include "Sprite.h"

namespace {

// Pairs by position with SPRITE_SET_LABEL_SUFFIXES: both must keep the same order and the seven
// entries that loadSpriteSet counts. For i = 1 and the bases sprites/Pirate1 and pirate2, it loads
// sprites/Pirate1_Walk_Left.txt as pirate2_walk_left.
const char *const SPRITE_SET_FILE_SUFFIXES[] = {
    ".txt",
    "_Walk_Left.txt",
    "_Walk_Right.txt",
    "_Stab_Left.txt",
    "_Stab_Right.txt",
    "_Shoot_Left.txt",
    "_Shoot_Right.txt",
};
const char *const SPRITE_SET_LABEL_SUFFIXES[] = {
    "", "_walk_left", "_walk_right", "_stab_left", "_stab_right", "_shoot_left", "_shoot_right",
};

/// Loads the seven animations of one character; returns the or-ed load results.
int loadSpriteSet(const std::string &file_base, const std::string &label_base) {
  bw::ResourceManager &resources = bw::ResourceManager::getInstance();
  int failed = 0;
  for (int i = 0; i < 7; i++) {
    // Or-ing keeps the failure of any one file while the loop still tries the others.
    failed |= resources.loadSprite(file_base + SPRITE_SET_FILE_SUFFIXES[i],
                                   label_base + SPRITE_SET_LABEL_SUFFIXES[i]);
  }
  return failed;
}

/// Recolours the loaded sprites of a set; absent ones are skipped.
void colorSpriteSet(const std::string &label_base, bw::Color color) {
  bw::ResourceManager &resources = bw::ResourceManager::getInstance();
  for (const char *suffix : SPRITE_SET_LABEL_SUFFIXES) {
    bw::Sprite *sprite = resources.getSprite(label_base + suffix);
    if (sprite) {
      sprite->setColor(color);
    }
  }
}

void reportFailure(int failed) {
  if (failed) {
    printf("Failed to load resource!\nSee log for more details.\n");
  }
}

}  // namespace

void loadResources() {
  bw::ResourceManager &resources = bw::ResourceManager::getInstance();
  int failed = 0;

  failed |= resources.loadSprite("sprites/Instruction1.txt", "instruction1");
  failed |= resources.loadSprite("sprites/Instruction2.txt", "instruction2");
  failed |= resources.loadSprite("sprites/The_Gunwale.txt", "the_gunwale");
  failed |= resources.loadSprite("sprites/The_Forecastle.txt", "the_forecastle");
  failed |= resources.loadSprite("sprites/The_Deck.txt", "the_deck");
  failed |= resources.loadSprite("sprites/The_Brig.txt", "the_brig");
  failed |= resources.loadSprite("sprites/The_Hold.txt", "the_hold");
  failed |= resources.loadSprite("sprites/Chest.txt", "winrar");
  failed |= resources.loadSprite("sprites/Bullet_Left.txt", "bullet_left");
  failed |= resources.loadSprite("sprites/Bullet_Right.txt", "bullet_right");
  failed |= resources.loadSprite("sprites/Dolphin.txt", "dolphin");
  failed |= loadSpriteSet("sprites/Pirate1", "pirate1");
  // The second pirate uses the first one's files under its own labels, so that colorSpriteSet can
  // find and tint these sprites once they are loaded. The corporal below does the same in red.
  failed |= loadSpriteSet("sprites/Pirate1", "pirate2");
  reportFailure(failed);
  colorSpriteSet("pirate2", bw::YELLOW);

  failed |= loadSpriteSet("sprites/Hat", "foe");
  failed |= loadSpriteSet("sprites/Pirate1", "corporal");
  colorSpriteSet("corporal", bw::RED);

  failed |= resources.loadSprite("sprites/Fancy_Ground.txt", "ground");
  failed |= resources.loadMusic("sounds/Piece_For_Game.ogg", "theme");
  failed |= resources.loadSound("sounds/Gunshot.wav", "gunshot");
  failed |= resources.loadSound("sounds/Swing.wav", "swing");
  reportFailure(failed);
}

void registerSnapshotClasses() {
  bw::SnapshotRegistry &registry = bw::SnapshotRegistry::getInstance();
  registry.addClass<Instruction>("Instruction");
  registry.addClass<Dolphin>("Dolphin");
  registry.addClass<Ground>("Ground");
  registry.addClass<Level>("Level");
  registry.addClass<Level1>("Level1");
  registry.addClass<Level2>("Level2");
  registry.addClass<Level3>("Level3");
  registry.addClass<Level4>("Level4");
  registry.addClass<Level5>("Level5");
  registry.addClass<LevelWin>("LevelWin");
  registry.addClass<Hero>("Hero");
  registry.addClass<Hero1>("Hero1");
  registry.addClass<Hero2>("Hero2");
  registry.addClass<Foe>("Foe");
  registry.addClass<Corporal>("Corporal");
  // Bullet brings its own maker, which supplies a facing, a position and a colour; the other
  // classes are registered by type and name alone.
  registry.addClass<Bullet>("Bullet",
                            [] { return new Bullet(FACING_RIGHT, bw::Position(), bw::WHITE); });
  registry.addShared("stages", Level::describeShared);
}

void populateWorld() { new Instruction; }

// Settings::isReserved keeps these three keys from the pirates. A pause key added here must be
// added there too, or a pirate could hold it, and drawPauseNotice names the keys in its text.
void setUpPause() {
  bw::GameManager::getInstance().setPauseKeys({bw::Input::PAUSE, bw::Input::F1},
                                              {bw::Input::ESCAPE});
}

void drawPauseNotice() {
  bw::GraphicsManager &graphics = bw::GraphicsManager::getInstance();
  const int x = graphics.getHorizontal() / 2;
  // Three rows above the middle, so that the fourth of the seven lines falls on it: with 24 rows y
  // is 9 and the box takes rows 9 to 15, around row 12.
  const int y = graphics.getVertical() / 2 - 3;
  // The lines must all have the same length, as each is centred by itself; a longer or shorter one
  // would break the frame's edges.
  const char *const lines[] = {
      "+----------------------------------------------+",
      "|                                              |",
      "|               P  A  U  S  E  D               |",
      "|                                              |",
      "|  [Pause] or [F1]  -  go on    [ESC]  -  quit |",
      "|                                              |",
      "+----------------------------------------------+",
  };
  for (int i = 0; i < 7; i++) {
    graphics.drawString(bw::Position(x, y + i), lines[i], bw::CENTER, bw::WHITE);
  }
}
