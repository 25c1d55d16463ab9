/*
 * Checks the life of a stage: its title countdown, the arrival of heroes and foes, the step on
 * which the game is lost, the change to the next stage, and the win screen. Most tests create a
 * level inside a GameSession, advance it with countDown or sendStep, and take actors away with
 * removeFromWorld to stand for their deaths. The level, the world and the managers are shared
 * state, so each case needs a session of its own. Level pointers must not be used once their stage
 * has ended.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Bullet.h"
#include "EventLevelUp.h"
#include "GameManager.h"
#include "GameTestHelper.h"
#include "GraphicsManager.h"
#include "Ground.h"
#include "Hero.h"
#include "Level1.h"
#include "Level2.h"
#include "Level3.h"
#include "Level4.h"
#include "Level5.h"
#include "LevelWin.h"
#include "ObjectList.h"
#include "ObjectListIterator.h"
#include "ResourceManager.h"
#include "Sprite.h"
#include "WorldManager.h"

using bw::Input::Key;

namespace {

bool gameOver() { return bw::GameManager::getInstance().getGameOver(); }

/// Runs the level's title countdown with step events only, so nothing moves.
void countDown(int steps = 30) {
  // The default of 30 is the full countdown of a stage's title, so 29 stops one step before the
  // actors come.
  for (int i = 0; i < steps; i++) {
    sendStep();
  }
}

}  // namespace

TEST(Level, SpawnsItsHeroesAndFoesOnItsThirtiethStepOnly) {
  GameSession session;
  Level *level = new Level1;
  EXPECT_EQ(Level::getCurrentLevel(), level);
  EXPECT_EQ(level->getSolidness(), bw::INTANGIBLE);
  EXPECT_EQ(level->getAltitude(), 3);
  // After 29 steps the title still shows and there are no actors; the single step that follows
  // brings them all at once.
  countDown(29);
  EXPECT_EQ(countType("Hero"), 0);
  EXPECT_EQ(countType("Foe"), 0);
  EXPECT_EQ(level->getFirstHero(), nullptr);
  ASSERT_EQ(level->getSprite(), bw::ResourceManager::getInstance().getSprite("the_gunwale"));

  sendStep();
  ASSERT_EQ(countType("Hero"), 2);
  EXPECT_EQ(countType("Foe"), 1);
  EXPECT_EQ(level->getFoeCount(), 1);
  EXPECT_EQ(level->getFirstHero()->getPosition().getX(), 16);
  EXPECT_EQ(level->getFirstHero()->getPosition().getY(), 20);
  EXPECT_EQ(level->getFirstHero()->getPlayer(), 1);
  EXPECT_EQ(level->getSecondHero()->getPosition().getX(), 32);
  EXPECT_EQ(level->getSecondHero()->getPlayer(), 2);
  EXPECT_EQ(level->getSprite()->getFrameCount(), 0) << "the title is replaced by an empty sprite";
  EXPECT_TRUE(session.logHas("Trying to set Box's width to a negative number! (-1)"));

  // The countdown goes on past zero, and these extra steps must not spawn a second set.
  countDown(5);
  EXPECT_EQ(countType("Hero"), 2);
  EXPECT_EQ(countType("Foe"), 1);
  EXPECT_FALSE(gameOver());
}

TEST(Level, CentresItsTitleAcrossTheViewOnRowFour) {
  struct Case {
    int width;
    int x;
  };
  // The view is 160 columns wide. A title of 40 starts at (160 - 40) / 2 = 60, and one of 41 at
  // 119 / 2 = 59, rounded down. Halving the title's width first would give 80 - 20 = 60 for the
  // second case.
  const Case cases[] = {{40, 60}, {41, 59}, {160, 0}};
  for (const Case &c : cases) {
    GameSession session;
    bw::ResourceManager &resources = bw::ResourceManager::getInstance();
    resources.unloadSprite("the_gunwale");
    ASSERT_EQ(
        resources.loadSprite(writeSpriteFile("title.txt", c.width, 6, "green"), "the_gunwale"), 0);
    Level *level = new Level1;
    EXPECT_EQ(level->getPosition().getX(), c.x) << "title " << c.width << " wide";
    EXPECT_EQ(level->getPosition().getY(), 4);
  }
}

TEST(Level, AMissingTitleIsLoggedAndTheStageStillPlays) {
  GameSession session;
  bw::ResourceManager::getInstance().unloadSprite("the_brig");
  // Level4 normally turns the background black. Magenta, set beforehand, shows that without its
  // title it leaves the colour alone.
  bw::GraphicsManager::getInstance().setBackgroundColor(bw::MAGENTA);
  Level *level = new Level4;
  EXPECT_TRUE(session.logHas("Level sprite not found!"));
  EXPECT_EQ(level->getSprite(), nullptr);
  EXPECT_EQ(bw::GraphicsManager::getInstance().getBackgroundColor(), bw::MAGENTA);
  countDown();
  EXPECT_EQ(countType("Hero"), 2);
  EXPECT_EQ(countType("Foe") + countType("Corporal"), 4);
}

TEST(Level, EscapeInAnyKeyboardActionEndsTheGameAndOtherKeysChangeNothing) {
  GameSession session;
  Level *level = new Level1;
  const bw::EventKeyboard other(Key::Q, bw::KEY_PRESSED);
  // The level answers 1 to a key it has no use for, and 0 to a kind of event it does not handle,
  // as with the level-up event below.
  EXPECT_EQ(level->eventHandler(&other), 1);
  EXPECT_FALSE(gameOver());
  for (bw::EventKeyboardAction action : {bw::KEY_PRESSED, bw::KEY_DOWN, bw::KEY_RELEASED}) {
    // The flag is cleared on each pass, or the first action would make the later checks pass by
    // itself.
    bw::GameManager::getInstance().setGameOver(false);
    const bw::EventKeyboard escape(Key::ESCAPE, action);
    EXPECT_EQ(level->eventHandler(&escape), 1);
    EXPECT_TRUE(gameOver()) << "action " << action;
  }
  const EventLevelUp level_up;
  EXPECT_EQ(level->eventHandler(&level_up), 0);
}

TEST(Level, TheGameEndsOnTheStepAfterTheSecondHeroDies) {
  GameSession session;
  Level *level = new Level1;
  countDown();
  // Removing a hero clears the level's pointer to it at once, but the end of the game is decided
  // only on a step. Hence the flag is still false right after the second removal and true one step
  // later.
  removeFromWorld(level->getFirstHero());
  EXPECT_EQ(level->getFirstHero(), nullptr);
  sendStep();
  EXPECT_FALSE(gameOver()) << "one hero is left";
  removeFromWorld(level->getSecondHero());
  EXPECT_FALSE(gameOver());
  sendStep();
  EXPECT_TRUE(gameOver());
}

TEST(Level, TheLastFoeEndsTheStageAndTheNextOneStartsWithItsTitle) {
  GameSession session;
  // The ground must outlive the change of stage, while the bullet made below is a leftover that
  // the change has to clear.
  new Ground;
  Level *level = new Level2;
  countDown();
  ASSERT_EQ(level->getFoeCount(), 2);
  EXPECT_EQ(countType("Dolphin"), 4);
  new Bullet(FACING_RIGHT, bw::Position(60, 33), bw::RED);

  removeFromWorld(objectsOfType("Corporal")[0]);
  EXPECT_EQ(level->getFoeCount(), 1);
  EXPECT_EQ(Level::getCurrentLevel(), level);

  // The next stage is already current when this call returns, so no step is sent in between. The
  // old level pointer serves only for comparison from here on.
  removeFromWorld(objectsOfType("Foe")[0]);
  Level *next = Level::getCurrentLevel();
  EXPECT_NE(next, level);
  EXPECT_NE(dynamic_cast<Level3 *>(next), nullptr);
  EXPECT_EQ(next->getSprite(), bw::ResourceManager::getInstance().getSprite("the_deck"));
  EXPECT_EQ(next->getLevelCountdown(), 30);
  EXPECT_EQ(next->getFirstHero(), nullptr);
  EXPECT_EQ(next->getSecondHero(), nullptr);
  EXPECT_EQ(countLevels(), 1);
  // The dolphins of Level2 go too; Level3 places its own four only when its countdown runs out.
  for (const char *type : {"Hero", "Foe", "Corporal", "Bullet", "Dolphin"}) {
    EXPECT_EQ(countType(type), 0) << type << " left after the level-up";
  }
  EXPECT_EQ(countType("Ground"), 1);
  EXPECT_FALSE(gameOver());
}

TEST(Level, ALevelEndingAfterTheGameIsOverLeadsNowhere) {
  GameSession session;
  Level *level = new Level1;
  countDown();
  // The flag must be set before the level is removed. The two heroes still present afterwards are
  // the evidence, because a level-up would have cleared them.
  bw::GameManager::getInstance().setGameOver(true);
  removeFromWorld(level);
  EXPECT_EQ(countLevels(), 0);
  EXPECT_EQ(countType("Hero"), 2) << "no level-up event was sent";
}

TEST(Level, TheCurrentLevelIsNeverNull) {
  GameSession session;
  // No level was created in this session, yet one is returned, and asking again gives the same
  // one. After its removal the call still gives a level.
  Level *level = Level::getCurrentLevel();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(Level::getCurrentLevel(), level);
  removeFromWorld(level);
  EXPECT_NE(Level::getCurrentLevel(), nullptr);
}

TEST(LevelRoster, EachStagePlacesItsFoesAndScenery) {
  struct Case {
    const char *name;
    // A function rather than a ready level, so that the stage is built inside its own session and
    // not while the table is being filled.
    std::function<Level *()> create;
    const char *title;
    // Foes are listed in the order the world holds them, and shifts runs parallel to it by index.
    // In Level2 the Corporal has shift 0 and stands in columns 128 to 143, while the Foe has shift
    // 40 and stands in 88 to 103.
    std::vector<std::string> foes;
    // Each foe's column lies in [128 - shift, 143 - shift].
    std::vector<int> shifts;
    int dolphins;
  };
  const std::vector<Case> cases = {
      {"Level1", [] { return new Level1; }, "the_gunwale", {"Foe"}, {0}, 0},
      {"Level2", [] { return new Level2; }, "the_forecastle", {"Corporal", "Foe"}, {0, 40}, 4},
      {"Level3", [] { return new Level3; }, "the_deck", {"Corporal", "Corporal"}, {0, 40}, 4},
      {"Level4",
       [] { return new Level4; },
       "the_brig",
       {"Corporal", "Corporal", "Foe", "Foe"},
       {0, 60, 40, 20},
       0},
      {"Level5",
       [] { return new Level5; },
       "the_hold",
       {"Corporal", "Corporal", "Corporal", "Foe"},
       {0, 48, 24, 36},
       0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    GameSession session;
    Level *level = c.create();
    EXPECT_EQ(level->getSprite(), bw::ResourceManager::getInstance().getSprite(c.title));
    countDown();
    EXPECT_EQ(level->getFoeCount(), static_cast<int>(c.foes.size()));
    EXPECT_EQ(countType("Dolphin"), c.dolphins);
    std::vector<bw::Object *> foes;
    const bw::ObjectList objects = bw::WorldManager::getInstance().getAllObjects();
    // Both types are gathered in one walk over the world, because fetching them type by type would
    // lose the order that the table states.
    for (bw::ObjectListIterator it(&objects); !it.isDone(); it.next()) {
      const std::string type = it.currentObject()->getType();
      if (type == "Foe" || type == "Corporal") foes.push_back(it.currentObject());
    }
    // Stops the test on a wrong count, since the loop below indexes the table's lists by foe.
    ASSERT_EQ(foes.size(), c.foes.size());
    for (size_t i = 0; i < foes.size(); i++) {
      EXPECT_EQ(foes[i]->getType(), c.foes[i]);
      EXPECT_GE(foes[i]->getPosition().getX(), 128 - c.shifts[i]) << "foe " << i;
      EXPECT_LE(foes[i]->getPosition().getX(), 143 - c.shifts[i]) << "foe " << i;
      EXPECT_EQ(foes[i]->getPosition().getY(), 27);
    }
  }
}

TEST(LevelRoster, TheFirstFourthAndWinScreensSetTheColours) {
  GameSession session;
  bw::GraphicsManager &graphics = bw::GraphicsManager::getInstance();
  const bw::Sprite *ground = bw::ResourceManager::getInstance().getSprite("ground");
  new Level1;
  EXPECT_EQ(graphics.getBackgroundColor(), bw::BLUE);
  EXPECT_EQ(ground->getColor(), bw::BLACK);
  // Level2 and Level3 set no colours and keep those of Level1. The ground's colour belongs to the
  // shared sprite, so it also carries over from one level to the next.
  new Level2;
  new Level3;
  EXPECT_EQ(graphics.getBackgroundColor(), bw::BLUE);
  EXPECT_EQ(ground->getColor(), bw::BLACK);
  new Level4;
  EXPECT_EQ(graphics.getBackgroundColor(), bw::BLACK);
  EXPECT_EQ(ground->getColor(), bw::WHITE);
  // Level4 left the background black, so it is set to blue to show that the win screen changes it
  // by itself.
  graphics.setBackgroundColor(bw::BLUE);
  new LevelWin;
  EXPECT_EQ(graphics.getBackgroundColor(), bw::BLACK);
  EXPECT_EQ(ground->getColor(), bw::WHITE);
}

TEST(LevelRoster, TheWinScreenAnimatesItsChestAndEndsTheGameOnItsTenThousandthStep) {
  GameSession session;
  Level *win = new LevelWin;
  EXPECT_EQ(win->getLevelCountdown(), 10000);
  EXPECT_EQ(win->getSpriteSlowdown(), 20);
  countDown(9999);
  EXPECT_FALSE(gameOver());
  sendStep();
  EXPECT_TRUE(gameOver());
  EXPECT_EQ(countType("Hero"), 0);
}

// The win screen's first frames as the loop plays them: the chest shows at once on black,
// turns through its six pictures 20 frames apiece, and nothing else comes, whatever the
// players press.
TEST(LevelRoster, TheWinScreenShowsItsChestTurningFromItsFirstFrame) {
  GameSession session;
  Level *win = new LevelWin;
  const bw::Sprite *chest = bw::ResourceManager::getInstance().getSprite("winrar");
  ASSERT_NE(chest, nullptr);
  ASSERT_EQ(win->getSprite(), chest);
  const std::string first_picture = chest->getFrame(0).getString();
  // Finds a cell where the chest has something to draw. The picture is one string of rows joined
  // end to end, so with a width of 20, index 47 would be column 7 of row 2.
  const size_t drawn = first_picture.find_first_not_of(' ');
  ASSERT_NE(drawn, std::string::npos);
  const bw::Position cell(win->getPosition().getX() + static_cast<int>(drawn) % chest->getWidth(),
                          win->getPosition().getY() + static_cast<int>(drawn) / chest->getWidth());
  EXPECT_TRUE(cellShows(cell, chest->getColor())) << "the chest shows before the first frame";
  EXPECT_EQ(bw::GraphicsManager::getInstance().getBackgroundColor(), bw::BLACK);

  // The frames only need the cell grid: a small window makes them cheap.
  bw::GraphicsManager::getInstance().getWindow()->setSize(sf::Vector2u(256, 192));
  FrameDriver frames;
  std::vector<int> pictures;  // the pictures in the order shown
  std::vector<int> lengths;   // the frames each was shown
  // Six pictures of 20 frames take about 120 frames, so 130 are enough to see the first picture
  // come round again.
  for (int frame = 0; frame < 130; frame++) {
    frames.press(frame % 2 ? Key::W : Key::I);
    frames.frame();
    frames.release(frame % 2 ? Key::W : Key::I);
    ASSERT_FALSE(gameOver()) << "frame " << frame;
    EXPECT_EQ(countType("Hero") + countType("Foe") + countType("Corporal") + countType("Bullet"), 0)
        << "frame " << frame;
    // A new entry starts only when the picture changes, so picture 0 appears twice, at the start
    // and after the full turn.
    if (pictures.empty() || pictures.back() != win->getSpriteIndex()) {
      pictures.push_back(win->getSpriteIndex());
      lengths.push_back(0);
    }
    lengths.back()++;
  }
  ASSERT_EQ(pictures, (std::vector<int>{0, 1, 2, 3, 4, 5, 0}));
  // The first and last runs are left out, as the loop's end cuts the last one short. The five
  // between them must each last exactly 20 frames.
  EXPECT_EQ(std::vector<int>(lengths.begin() + 1, lengths.end() - 1), std::vector<int>(5, 20));
}

TEST(LevelRoster, AWinScreenWithoutItsPictureEndsTheGameAfterThirtySteps) {
  GameSession session;
  bw::ResourceManager::getInstance().unloadSprite("winrar");
  new LevelWin;
  // Without its picture the win screen runs on the ordinary count of 30 steps instead of 10000,
  // and still ends the game when that runs out.
  countDown(29);
  EXPECT_FALSE(gameOver());
  sendStep();
  EXPECT_TRUE(gameOver());
}
