// Frames of the first stage, drawn through the engine as the game draws them, are pixel for
// pixel the picture that drawing every cell on its own gives.

#include <gtest/gtest.h>

#include <SFML/Graphics.hpp>
#include <string>
#include <vector>

#include "Bullet.h"
#include "Frame.h"
#include "GameTestHelper.h"
#include "GraphicsManager.h"
#include "Hero.h"
#include "ObjectList.h"
#include "ObjectListIterator.h"
#include "Sprite.h"
#include "WorldManager.h"
#include "engine/WindowPixels.h"
#include "game.h"
#include "utility.h"

namespace {

using Key = bw::Input::Key;

/// The cells the world's draw is about to draw, in its order: objects by altitude and in
/// list order, each sprite frame row by row from its top-left, then a hero's shot marks.
std::vector<bwtest::CellDrawing> cellsOfTheWorld() {
  bw::WorldManager &world = bw::WorldManager::getInstance();
  const bw::Color background = bw::GraphicsManager::getInstance().getBackgroundColor();
  std::vector<bwtest::CellDrawing> cells;
  const auto add = [&](bw::Position at, char ch, bw::Color color) {
    cells.push_back({bw::worldToView(at), ch, color, background});
  };
  const bw::ObjectList objects = world.getAllObjects();
  for (int altitude = 0; altitude <= 4; altitude++) {
    for (bw::ObjectListIterator it(&objects); !it.isDone(); it.next()) {
      bw::Object *object = it.currentObject();
      const bw::Sprite *sprite = object->getSprite();
      if (object->getAltitude() != altitude || sprite == nullptr ||
          !bw::boxIntersectsBox(bw::getWorldBox(object), world.getView())) {
        continue;
      }
      const Bullet *bullet = dynamic_cast<const Bullet *>(object);
      const bw::Color color = bullet != nullptr ? bullet->getColor() : sprite->getColor();
      const bw::Frame frame = sprite->getFrame(object->getSpriteIndex());
      const std::string text = frame.getString();
      const bw::Position at = object->getPosition();
      EXPECT_FALSE(object->isCentered()) << "the game draws every frame from its top-left";
      for (int y = 0; !text.empty() && y < frame.getHeight(); y++) {
        for (int x = 0; x < frame.getWidth(); x++) {
          const size_t index = static_cast<size_t>(y) * frame.getWidth() + x;
          add(bw::Position(at.getX() + x, at.getY() + y), index < text.size() ? text[index] : ' ',
              color);
        }
      }
      if (const Hero *hero = dynamic_cast<const Hero *>(object)) {
        for (int i = 0; i < hero->getBullets(); i++) {
          add(bw::Position(4 + 4 * i, 5 * hero->getPlayer()), '=', color);
          add(bw::Position(5 + 4 * i, 5 * hero->getPlayer()), '>', color);
        }
      }
    }
  }
  return cells;
}

/// Draws the world through the engine and cell by cell, and compares the pictures.
void expectTheSamePicture(const std::string &moment) {
  sf::RenderWindow &window = *bw::GraphicsManager::getInstance().getWindow();
  const std::vector<bwtest::CellDrawing> cells = cellsOfTheWorld();
  window.clear(sf::Color::Black);
  bw::WorldManager::getInstance().draw();
  const sf::Image engine = bwtest::grab();
  window.clear(sf::Color::Black);
  bwtest::drawCellByCell(cells);
  const sf::Image single = bwtest::grab();
  std::string first;
  EXPECT_EQ(bwtest::differingPixels(engine, single, &first), 0)
      << moment << ", " << cells.size() << " cells; first differing pixels:" << first;
  EXPECT_GT(cells.size(), 500u) << moment;
}

}  // namespace

TEST(StageFrame, FirstStageFramesLookExactlyLikeCellByCellDrawing) {
  GameSession session;
  populateWorld();
  FrameDriver frames;
  for (Key key : {Key::Q, Key::U}) {
    frames.press(key);
    frames.frame();
    frames.release(key);
    frames.frame();
  }
  expectTheSamePicture("the stage's title over the dolphins");
  ASSERT_TRUE(frames.runUntil([] { return countType("Hero") == 2; }, 40));
  expectTheSamePicture("the heroes and the foe have come");

  // Both heroes shoot, the first walks on; bullets fly and the shot marks go.
  frames.press(Key::R);
  frames.press(Key::P);
  frames.frame();
  frames.release(Key::R);
  frames.release(Key::P);
  frames.press(Key::D);
  for (int moment = 0; moment < 4; moment++) {
    for (int i = 0; i < 12; i++) frames.frame();
    expectTheSamePicture("frame " + std::to_string(frames.frame()));
  }
}
