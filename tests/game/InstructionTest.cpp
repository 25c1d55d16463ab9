/*
 * Checks the opening instruction screen: which picture it shows, which keys lead on to the first
 * stage or end the game, and what happens when a picture is not loaded. A test opens a GameSession
 * first, unloads a sprite if it needs to, and only then calls populateWorld, so that the screen is
 * built without that picture. Keys reach the screen in whole frames through a FrameDriver, as
 * single events through sendKey, or by calling eventHandler directly.
 */
#include <gtest/gtest.h>

#include "GameManager.h"
#include "GameTestHelper.h"
#include "Instruction.h"
#include "Level1.h"
#include "ObjectList.h"
#include "ObjectListIterator.h"
#include "ResourceManager.h"
#include "Sprite.h"
#include "WorldManager.h"
#include "game.h"

using bw::Input::Key;

namespace {

// An object without a sprite gives an empty label, so a comparison with a picture's name fails
// instead of reading through a null pointer.
std::string shownLabel(const bw::Object *object) {
  return object->getSprite() ? object->getSprite()->getLabel() : "";
}

// Searches the world anew on each call and gives the first match by dynamic type, or null once the
// screen has gone. The list is a named local because the iterator is given its address.
Instruction *instruction() {
  const bw::ObjectList objects = bw::WorldManager::getInstance().getAllObjects();
  for (bw::ObjectListIterator it(&objects); !it.isDone(); it.next()) {
    if (Instruction *screen = dynamic_cast<Instruction *>(it.currentObject())) return screen;
  }
  return nullptr;
}

}  // namespace

TEST(Instruction, OpensOnTheFirstPictureAtItsPlaceOverFourDolphins) {
  GameSession session;
  populateWorld();
  Instruction *screen = instruction();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(shownLabel(screen), "instruction1");
  EXPECT_EQ(screen->getPosition().getX(), 71);
  EXPECT_EQ(screen->getPosition().getY(), 21);
  EXPECT_EQ(countType("Dolphin"), 4);
}

TEST(Instruction, QTurnsThePictureAndUThenStartsTheGameOnce) {
  GameSession session;
  populateWorld();
  Instruction *screen = instruction();
  FrameDriver frames;

  frames.press(Key::U);
  frames.frame();
  frames.release(Key::U);
  frames.frame();
  EXPECT_EQ(shownLabel(screen), "instruction1") << "U does nothing on the first picture";
  EXPECT_EQ(countLevels(), 0);

  // Q stays down for two frames, yet the picture turns once. Only a fresh press, after the
  // release, tests Q on the second picture.
  frames.press(Key::Q);
  frames.frame();
  frames.frame();
  EXPECT_EQ(shownLabel(screen), "instruction2");
  EXPECT_EQ(screen->getPosition().getX(), 71);
  frames.release(Key::Q);
  frames.frame();
  frames.press(Key::Q);
  frames.frame();
  EXPECT_EQ(shownLabel(screen), "instruction2") << "Q does nothing on the second picture";
  frames.release(Key::Q);

  frames.press(Key::U);
  frames.frame();
  // From here on the old screen pointer must not be used, as its object has left the world.
  EXPECT_EQ(instruction(), nullptr) << "gone at the end of the frame";
  EXPECT_EQ(countType("Ground"), 1);
  EXPECT_EQ(countLevels(), 1);
  EXPECT_NE(dynamic_cast<Level1 *>(Level::getCurrentLevel()), nullptr);
  EXPECT_EQ(countType("Dolphin"), 4) << "the dolphins stay";
  // U is still held in this frame; neither that nor its release may start a second level.
  frames.frame();
  frames.release(Key::U);
  frames.frame();
  EXPECT_EQ(countType("Ground"), 1);
  EXPECT_EQ(countLevels(), 1);
}

TEST(Instruction, EscapeEndsTheGameFromEitherPicture) {
  for (bool turned : {false, true}) {
    GameSession session;
    populateWorld();
    FrameDriver frames;
    if (turned) {
      frames.press(Key::Q);
      frames.frame();
      ASSERT_EQ(shownLabel(instruction()), "instruction2");
    }
    frames.press(Key::ESCAPE);
    frames.frame();
    EXPECT_TRUE(bw::GameManager::getInstance().getGameOver()) << "turned " << turned;
    EXPECT_EQ(countLevels(), 0);
  }
}

TEST(Instruction, WithoutTheSecondPictureQIsLoggedAndTheGameCannotStart) {
  GameSession session;
  bw::ResourceManager::getInstance().unloadSprite("instruction2");
  populateWorld();
  Instruction *screen = instruction();
  const bw::EventKeyboard q(Key::Q, bw::KEY_PRESSED);
  // Q returns 0 when there is no picture to turn to, while U returns 1 and still starts nothing,
  // because the screen is on its first picture.
  EXPECT_EQ(screen->eventHandler(&q), 0);
  EXPECT_EQ(shownLabel(screen), "instruction1");
  const bw::EventKeyboard u(Key::U, bw::KEY_PRESSED);
  EXPECT_EQ(screen->eventHandler(&u), 1);
  EXPECT_EQ(countLevels(), 0);
  EXPECT_TRUE(session.logHas("Instruction sprite not found!"));
}

TEST(Instruction, WithoutTheFirstPictureNothingShowsButEscapeStillWorks) {
  GameSession session;
  bw::ResourceManager::getInstance().unloadSprite("instruction1");
  populateWorld();
  Instruction *screen = instruction();
  EXPECT_EQ(screen->getSprite(), nullptr);
  EXPECT_EQ(countType("Dolphin"), 0);
  sendKey(Key::Q, bw::KEY_PRESSED);
  sendKey(Key::U, bw::KEY_PRESSED);
  EXPECT_EQ(countLevels(), 0);
  sendKey(Key::ESCAPE, bw::KEY_PRESSED);
  EXPECT_TRUE(bw::GameManager::getInstance().getGameOver());
}
