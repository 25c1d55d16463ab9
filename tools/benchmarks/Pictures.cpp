/*
 * Builds the pictures that the drawing benchmarks time, and puts each on the window through the
 * graphics manager. The changing screen prepares its text up front and only queues and swaps when
 * shown, the floor uploads one texture and redraws it, and the stage drives the real game
 * managers. All share the one window and world, so a stage empties the world both when it is built
 * and when it goes.
 */
#include "Pictures.h"

#include <time.h>

#include <string>

#include "EventKeyboard.h"
#include "EventStep.h"
#include "GameManager.h"
#include "WorldManager.h"
#include "game.h"

namespace {

// The changing screen cycles through this many pictures.
const int VARIANTS = 8;

}  // namespace

char screenCharacter(int x, int y, int variant) {
  // The remainder keeps the result among the 95 printable ASCII characters: x 159, y 47, variant 7
  // sums to 579, remainder 9, which is ')'. The next variant shifts a cell by 13, and the wrap
  // from 7 to 0 by 91; neither is a multiple of 95, so the character always changes.
  return static_cast<char>(' ' + (x + 7 * y + 13 * variant) % 95);
}

bw::Color screenColor(int y, int variant) { return static_cast<bw::Color>((y + variant) % 8); }

ChangingScreen::ChangingScreen() : variant(0) {
  for (int picture = 0; picture < VARIANTS; picture++) {
    for (int y = 0; y < SCREEN_ROWS; y++) {
      std::string text;
      for (int x = 0; x < SCREEN_COLUMNS; x++) text += screenCharacter(x, y, picture);
      rows.emplace_back(SCREEN_COLUMNS, 1, text);
    }
  }
}

void ChangingScreen::queue() {
  bw::GraphicsManager &graphics = bw::GraphicsManager::getInstance();
  for (int y = 0; y < SCREEN_ROWS; y++) {
    // Rows lie picture after picture: row 5 of variant 2 is entry 2 * 48 + 5 = 101.
    graphics.drawFrame(bw::Position(0, y), rows[variant * SCREEN_ROWS + y], false,
                       screenColor(y, variant));
  }
  variant = (variant + 1) % VARIANTS;
}

void ChangingScreen::show() {
  queue();
  bw::GraphicsManager::getInstance().swapBuffers();
}

FloorPicture::FloorPicture() : ready(false) {
  const sf::Vector2u size = bw::GraphicsManager::getInstance().getWindow()->getSize();
  std::vector<sf::Uint8> pixels(static_cast<size_t>(size.x) * size.y * 4);
  for (size_t i = 0; i < pixels.size(); i++) {
    // Every fourth byte is alpha, kept opaque; the others take bits 24 to 31 of the product, so
    // byte 1 becomes 158.
    pixels[i] = i % 4 == 3 ? 255 : static_cast<sf::Uint8>(i * 2654435761u >> 24);
  }
  if (texture.create(size.x, size.y)) {
    texture.update(pixels.data());
    ready = true;
  }
}

bool FloorPicture::isReady() const { return ready; }

void FloorPicture::show() {
  bw::GraphicsManager &graphics = bw::GraphicsManager::getInstance();
  graphics.getWindow()->draw(sf::Sprite(texture));
  graphics.swapBuffers();
}

// The background colour is saved in the initialiser, before the body populates the world.
FirstStage::FirstStage() : background(bw::GraphicsManager::getInstance().getBackgroundColor()) {
  static const bool loaded = [] {
    loadResources();
    return true;
  }();
  (void)loaded;
  bw::GameManager &game_manager = bw::GameManager::getInstance();
  bw::WorldManager &world = bw::WorldManager::getInstance();
  world.shutDown();
  world.startUp();
  populateWorld();
  for (bw::Input::Key key : {bw::Input::Q, bw::Input::U}) {
    const bw::EventKeyboard press(key, bw::KEY_PRESSED);
    game_manager.onEvent(&press);
    world.update();
  }
  // The step events are numbered 0 to 31, each followed by a world update as in play.
  for (int step = 0; step < 32; step++) {
    const bw::EventStep event(step);
    game_manager.onEvent(&event);
    world.update();
  }
  show();
}

FirstStage::~FirstStage() {
  bw::WorldManager &world = bw::WorldManager::getInstance();
  world.shutDown();
  world.startUp();
  bw::GraphicsManager::getInstance().setBackgroundColor(background);
  bw::GraphicsManager::getInstance().swapBuffers();
}

void FirstStage::show() {
  bw::WorldManager::getInstance().draw();
  bw::GraphicsManager::getInstance().swapBuffers();
}

void FirstStage::update() { bw::WorldManager::getInstance().update(); }

double processCpuSeconds() {
  struct timespec now;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}
