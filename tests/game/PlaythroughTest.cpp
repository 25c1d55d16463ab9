#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "Bullet.h"
#include "Corporal.h"
#include "Foe.h"
#include "GameManager.h"
#include "GameTestHelper.h"
#include "Hero1.h"
#include "Ground.h"
#include "Hero2.h"
#include "Level1.h"
#include "Level2.h"
#include "Level3.h"
#include "Level4.h"
#include "Level5.h"
#include "LevelWin.h"
#include "ObjectList.h"
#include "ObjectListIterator.h"
#include "WorldManager.h"
#include "game.h"

using bw::Input::Key;

namespace {

struct HeroKeys {
  Key jump;
  Key left;
  Key right;
  Key stab;
  Key shoot;
};

const HeroKeys FIRST_KEYS = {Key::W, Key::A, Key::D, Key::E, Key::R};
const HeroKeys SECOND_KEYS = {Key::I, Key::J, Key::L, Key::O, Key::P};

const int GROUND_ROW = 27;

/// The name of the stage being played.
std::string stageName() {
  const Level *level = Level::getCurrentLevel();
  if (dynamic_cast<const LevelWin *>(level)) return "LevelWin";
  if (dynamic_cast<const Level5 *>(level)) return "Level5";
  if (dynamic_cast<const Level4 *>(level)) return "Level4";
  if (dynamic_cast<const Level3 *>(level)) return "Level3";
  if (dynamic_cast<const Level2 *>(level)) return "Level2";
  if (dynamic_cast<const Level1 *>(level)) return "Level1";
  return "Level";
}

std::vector<Foe *> foes() {
  std::vector<Foe *> found;
  for (bw::Object *object : objectsOfType("Foe")) found.push_back(static_cast<Foe *>(object));
  for (bw::Object *object : objectsOfType("Corporal")) found.push_back(static_cast<Foe *>(object));
  return found;
}

bool trace() {
  return getenv("BW_PLAYTHROUGH_TRACE") != nullptr;
}

bool flyingLeft(const Bullet *bullet) {
  return bullet->getFacing() == FACING_LEFT;
}

std::vector<Bullet *> bullets() {
  std::vector<Bullet *> found;
  for (bw::Object *object : objectsOfType("Bullet")) found.push_back(static_cast<Bullet *>(object));
  return found;
}

bool ready(const Hero *hero) {
  return hero->getAction() == IDLE || hero->getAction() == MOVE;
}

bool aiming(const Hero *hero) {
  return hero && hero->getAction() == SHOOT && hero->getBullets() > 0;
}

/// A deterministic two-player policy that reads the world every frame and taps keys.
/// The hero in front fights: it walks up to the nearest foe while that foe is far from
/// its next stab and stabs it, backs off when the foe is about to stab, and jumps the
/// corporals' shots (seen coming while the corporal aims). The hero behind only jumps.
class Player {
 public:
  void play(FrameDriver &frames) {
    Hero *front = nullptr;
    Hero *rear = nullptr;
    for (bw::Object *object : objectsOfType("Hero")) {
      Hero *hero = static_cast<Hero *>(object);
      if (!front || hero->getPosition().getX() > front->getPosition().getX()) {
        rear = front;
        front = hero;
      } else {
        rear = hero;
      }
    }
    for (Hero *hero : {front, rear}) {
      if (!hero) continue;
      const HeroKeys &keys = hero->getPlayer() == 1 ? FIRST_KEYS : SECOND_KEYS;
      if (releaseHeld(frames, keys)) continue;
      switch (choose(hero, hero == front ? rear : front, hero == front)) {
        case Act::JUMP: frames.press(keys.jump); break;
        case Act::FORWARD: frames.press(keys.right); break;
        case Act::BACK: frames.press(keys.left); break;
        case Act::STAB: frames.press(keys.stab); break;
        case Act::NONE: break;
      }
    }
  }

 private:
  enum class Act { NONE, JUMP, FORWARD, BACK, STAB };

  /// Taps: a key pressed in one frame is released in the next, with no other key.
  static bool releaseHeld(FrameDriver &frames, const HeroKeys &keys) {
    for (Key key : {keys.jump, keys.left, keys.right, keys.stab, keys.shoot}) {
      if (frames.isHeld(key)) {
        frames.release(key);
        return true;
      }
    }
    return false;
  }

  static bool onGround(const Hero *hero) {
    return hero->getPosition().getY() >= GROUND_ROW;
  }

  /// Steps until a shot touches the hero's columns: flying ones and those being aimed.
  static std::vector<int> shotArrivals(const Hero *hero) {
    std::vector<int> arrivals;
    const int right = hero->getPosition().getX() + 11;
    for (const Bullet *bullet : bullets()) {
      if (flyingLeft(bullet) && bullet->getPosition().getX() > hero->getPosition().getX()) {
        arrivals.push_back(2 * (bullet->getPosition().getX() - right - 1));
      }
    }
    for (Foe *foe : foes()) {
      if (foe->getAction() == SHOOT && foe->getFacing() == FACING_LEFT &&
          foe->getPosition().getX() > right) {
        // It aims from 4 columns left of its place; the shot leaves one further left.
        const int start = foe->getPosition().getX() - 1;
        arrivals.push_back(40 - foe->getActionCount() + 2 * (start - right - 1));
      }
    }
    return arrivals;
  }

  /// Jump so that the lift (13 steps after the key) comes before the shot, and jump
  /// again from high in the air while it is still to pass below.
  static bool shouldJump(const Hero *hero) {
    for (int arrival : shotArrivals(hero)) {
      if (onGround(hero) && arrival >= 12 && arrival <= 18) return true;
      if (!onGround(hero) && hero->getPosition().getY() >= 12 && arrival >= -30 && arrival <= 20) {
        return true;
      }
    }
    return false;
  }

  /// Steps until this foe can next hurt a hero beside it: its sword or a shot from its
  /// pistol (0 when it may do so now).
  static int stepsToHarm(const Foe *foe) {
    if (foe->getAction() == STAB) return 0;
    if (dynamic_cast<const Corporal *>(foe)) {
      if (foe->getAction() == SHOOT) return 39 - foe->getActionCount();
      // Decisions 20 and 21 of the 23-decision cycle stab; most others idle one step.
      return (19 - foe->getDecisionCount()) + 4;
    }
    // Every tenth decision stabs; moves and idles alternate at 2 and 1 steps.
    const int left = 9 - foe->getDecisionCount() % 10;
    return left * 3 / 2 + 5;
  }

  static Foe *nearestFoe(const Hero *hero) {
    Foe *best = nullptr;
    for (Foe *foe : foes()) {
      if (foe->getPosition().getX() + 11 <= hero->getPosition().getX()) continue;
      if (!best || foe->getPosition().getX() < best->getPosition().getX()) best = foe;
    }
    return best;
  }

  /// A shot will reach the hero within the given number of steps.
  static bool shotWithin(const Hero *hero, int steps) {
    for (int arrival : shotArrivals(hero)) {
      if (arrival >= 0 && arrival <= steps) return true;
    }
    return false;
  }

  static bool canStepBack(const Hero *hero, const Hero *other) {
    const int x = hero->getPosition().getX();
    if (x <= 4) return false;
    return !other || other->getPosition().getX() + 12 < x - 1 || other->getPosition().getX() > x;
  }

  static Act choose(const Hero *hero, const Hero *other, bool in_front) {
    if (!ready(hero)) return Act::NONE;
    if (shouldJump(hero)) return Act::JUMP;
    if (!onGround(hero)) return Act::NONE;
    const bool shot_soon = shotWithin(hero, 30);
    if (!in_front) {
      // Make room for the hero in front to step back.
      return hero->getPosition().getX() > 4 && !shot_soon ? Act::BACK : Act::NONE;
    }
    const Foe *foe = nearestFoe(hero);
    if (!foe) return Act::NONE;
    // Columns to walk before the foe is within the sword's reach (and the foe's).
    const int walk = foe->getPosition().getX() - (hero->getPosition().getX() + 15);
    // Walking in and stabbing takes a step per column and about 12 more.
    const bool engage = stepsToHarm(foe) >= std::max(walk, 0) + 12 && !shot_soon;
    if (walk <= 0) {
      if (engage) return Act::STAB;
      return canStepBack(hero, other) ? Act::BACK : Act::JUMP;
    }
    if (shot_soon) return Act::NONE;
    if (engage || walk > 6) return Act::FORWARD;
    if (walk < 2 && canStepBack(hero, other)) return Act::BACK;
    return Act::NONE;
  }
};

/// Prints the actors that appeared or vanished in a step, with where they were.
void traceChanges(int step) {
  static std::map<int, std::string> known;
  std::map<int, std::string> now;
  const bw::ObjectList objects = bw::WorldManager::getInstance().getAllObjects();
  for (bw::ObjectListIterator it(&objects); !it.isDone(); it.next()) {
    const bw::Object *object = it.currentObject();
    const std::string type = object->getType();
    if (type != "Hero" && type != "Foe" && type != "Corporal" && type != "Bullet") continue;
    char text[96];
    snprintf(text, sizeof text, "%s%s (%d, %d)", type.c_str(),
             type == "Hero" ? (static_cast<const Hero *>(object)->getPlayer() == 1 ? "1" : "2") : "",
             object->getPosition().getX(), object->getPosition().getY());
    now[object->getId()] = text;
  }
  for (const auto &entry : known) {
    if (!now.count(entry.first)) printf("%5d   - %s\n", step, entry.second.c_str());
  }
  for (const auto &entry : now) {
    if (!known.count(entry.first)) printf("%5d   + %s\n", step, entry.second.c_str());
  }
  known = now;
}

struct StageStart {
  std::string stage;
  int step;
};

}  // namespace

TEST(Playthrough, TwoPlayersWinAllFiveStagesAndTheWinScreenEndsTheGame) {
  GameSession session;
  FrameDriver frames;
  Player player;
  bw::GameManager &game_manager = bw::GameManager::getInstance();

  if (getenv("BW_START")) {
    new Ground;
    switch (atoi(getenv("BW_START"))) {
      case 2: new Level2; break;
      case 3: new Level3; break;
      case 4: new Level4; break;
      case 5: new Level5; break;
      default: new Level1; break;
    }
  } else {
  populateWorld();
  frames.press(Key::Q);
  frames.frame();
  frames.release(Key::Q);
  frames.frame();
  frames.press(Key::U);
  frames.frame();
  frames.release(Key::U);
  }

  std::vector<StageStart> stages;
  std::string stage;
  while (!game_manager.getGameOver() && frames.getStep() < 30000) {
    player.play(frames);
    frames.frame();
    const std::string now = stageName();
    if (now != stage) {
      stages.push_back({now, frames.getStep() - 1});
      stage = now;
      if (trace()) printf("%5d stage %s\n", frames.getStep() - 1, now.c_str());
    }
    if (trace()) traceChanges(frames.getStep() - 1);
    if (getenv("BW_VERBOSE")) {
      for (bw::Object *object : objectsOfType("Hero")) {
        const Hero *hero = static_cast<Hero *>(object);
        printf("      H%d x%d y%d a%d c%d |", hero->getPlayer(), hero->getPosition().getX(),
               hero->getPosition().getY(), hero->getAction(), hero->getActionCount());
      }
      for (const Foe *foe : foes()) {
        printf(" %c x%d a%d c%d d%d f%d |", foe->getType()[0], foe->getPosition().getX(), foe->getAction(),
               foe->getActionCount(), foe->getDecisionCount(), foe->getFacing());
      }
      printf("\n");
    }
    if (getenv("BW_STOP") && stages.size() > 1 + (getenv("BW_START") ? 1u : 0u)) break;
  }
  for (const StageStart &start : stages) {
    printf("%s from step %d\n", start.stage.c_str(), start.step);
  }
  EXPECT_TRUE(game_manager.getGameOver());
}
