#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Bullet.h"
#include "Corporal.h"
#include "Foe.h"
#include "GameManager.h"
#include "GameTestHelper.h"
#include "GraphicsManager.h"
#include "Hero.h"
#include "Level1.h"
#include "Level2.h"
#include "Level3.h"
#include "Level4.h"
#include "Level5.h"
#include "LevelWin.h"
#include "LogManager.h"
#include "ObjectList.h"
#include "ObjectListIterator.h"
#include "PirateKeys.h"
#include "RandomSource.h"
#include "ReplayPlayer.h"
#include "ReplayReader.h"
#include "ReplayRecorder.h"
#include "ReplayWriter.h"
#include "ResourceManager.h"
#include "ScratchFolder.h"
#include "WorldManager.h"
#include "game.h"

using bw::Input::Key;

namespace {

/// The winning two-player game of the playthrough test, kept as a replay file.
const std::string WINNING_REPLAY = BW_SOURCE_DIR "/tests/replays/win.bwr";

const int GROUND_ROW = 27;
// Each stage's title shows for this many steps; the win screen for its own count.
const int TITLE_STEPS = 30;
const int WIN_SCREEN_STEPS = 10000;
// The winning game watches its win screen for three seconds, then ends it with Escape.
const int WIN_SCREEN_WATCHED = 90;

/// The key set that a key belongs to.
const PirateKeys &keysOf(Key key) { return PirateKeys::of(PirateKeys::of(2).has(key) ? 2 : 1); }

std::vector<Foe *> foes() {
  std::vector<Foe *> found;
  for (bw::Object *object : objectsOfType("Foe")) found.push_back(static_cast<Foe *>(object));
  for (bw::Object *object : objectsOfType("Corporal")) found.push_back(static_cast<Foe *>(object));
  return found;
}

std::vector<Bullet *> bullets() {
  std::vector<Bullet *> found;
  for (bw::Object *object : objectsOfType("Bullet")) found.push_back(static_cast<Bullet *>(object));
  return found;
}

bool flyingLeft(const Bullet *bullet) { return bullet->getFacing() == FACING_LEFT; }

bool ready(const Hero *hero) { return hero->getAction() == IDLE || hero->getAction() == MOVE; }

/// A deterministic two-player policy that reads the world every frame and taps keys.
/// The hero in front fights: it walks up to the nearest foe while that foe is far from
/// its next stab or shot, stabs it, steps back (or jumps) when the foe is about to strike,
/// and jumps the corporals' shots, seen coming while the corporal aims. The hero behind
/// makes room and jumps shots.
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
      const PirateKeys &keys = PirateKeys::of(hero->getPlayer());
      if (releaseHeld(frames, keys)) continue;
      switch (choose(hero, hero == front ? rear : front, hero == front)) {
        case Act::JUMP:
          frames.press(keys.jump);
          break;
        case Act::FORWARD:
          frames.press(keys.right);
          break;
        case Act::BACK:
          frames.press(keys.left);
          break;
        case Act::STAB:
          frames.press(keys.stab);
          break;
        case Act::NONE:
          break;
      }
    }
  }

 private:
  enum class Act { NONE, JUMP, FORWARD, BACK, STAB };

  /// Taps: a key pressed in one frame is released in the next, with no other key.
  static bool releaseHeld(FrameDriver &frames, const PirateKeys &keys) {
    for (Key key : {keys.jump, keys.left, keys.right, keys.stab, keys.shoot}) {
      if (frames.isHeld(key)) {
        frames.release(key);
        return true;
      }
    }
    return false;
  }

  static bool onGround(const Hero *hero) { return hero->getPosition().getY() >= GROUND_ROW; }

  /// Steps until a shot touches the hero's columns: flying ones and those being aimed.
  static std::vector<int> shotArrivals(const Hero *hero, const Foe *except = nullptr) {
    std::vector<int> arrivals;
    const int right = hero->getPosition().getX() + 11;
    for (const Bullet *bullet : bullets()) {
      if (flyingLeft(bullet) && bullet->getPosition().getX() > hero->getPosition().getX()) {
        arrivals.push_back(2 * (bullet->getPosition().getX() - right - 1));
      }
    }
    for (Foe *foe : foes()) {
      if (foe != except && foe->getAction() == SHOOT && foe->getFacing() == FACING_LEFT &&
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
  static bool shotWithin(const Hero *hero, int steps, const Foe *except = nullptr) {
    for (int arrival : shotArrivals(hero, except)) {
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
    // Walking in and stabbing takes a step per column and about 12 more; the foe's own
    // shot does not matter then, since it dies before firing.
    const bool engage = stepsToHarm(foe) >= std::max(walk, 0) + 12 && !shotWithin(hero, 30, foe);
    if (walk <= 0) {
      if (engage) return hero->getFacing() == FACING_RIGHT ? Act::STAB : Act::FORWARD;
      return canStepBack(hero, other) ? Act::BACK : Act::JUMP;
    }
    if (shot_soon) return Act::NONE;
    if (engage || walk > 6) return Act::FORWARD;
    if (walk < 2 && canStepBack(hero, other)) return Act::BACK;
    return Act::NONE;
  }
};

std::string stageName(const Level *level) {
  if (dynamic_cast<const LevelWin *>(level)) return "LevelWin";
  if (dynamic_cast<const Level5 *>(level)) return "Level5";
  if (dynamic_cast<const Level4 *>(level)) return "Level4";
  if (dynamic_cast<const Level3 *>(level)) return "Level3";
  if (dynamic_cast<const Level2 *>(level)) return "Level2";
  if (dynamic_cast<const Level1 *>(level)) return "Level1";
  return level ? "Level" : "";
}

/// What happened to one stage, in step numbers.
struct Stage {
  std::string name;
  int first_step = -1;  // the step event the stage counted first
  int spawn_step = -1;  // the step its countdown ran out
  int heroes = 0;       // heroes and foes right after the spawn
  int foes = 0;
};

/// A whole game from the opening screen with the real managers and data, driven frame by
/// frame as the game loop drives it, with the player's keys. The window is shrunk: the
/// game reads only its cell grid, and a small window makes the thousands of frames cheap.
class Game {
 public:
  Game() {
    bw::GraphicsManager::getInstance().getWindow()->setSize(sf::Vector2u(256, 192));
    populateWorld();
  }

  /// Presses and releases a key over two frames.
  void tap(Key key) {
    frames.press(key);
    frame();
    frames.release(key);
    frame();
  }

  void startPlaying() {
    tap(Key::Q);
    tap(Key::U);
  }

  /// One frame with the player's keys; records the stages.
  void frame() {
    if (playing) player.play(frames);
    const int step = frames.frame();
    Level *level = levelInWorld();
    if (!level) return;
    const int countdown = level->getLevelCountdown();
    if (stages.empty() || stageName(level) != stages.back().name) {
      // Counts down from the title's steps or the win screen's; this frame's step may be its
      // first.
      const std::string name = stageName(level);
      const int start = name == "LevelWin" ? WIN_SCREEN_STEPS : TITLE_STEPS;
      stages.push_back({name, step + 1 - (start - countdown)});
    }
    Stage &stage = stages.back();
    const int heroes = countType("Hero");
    const int foe_count = static_cast<int>(foes().size());
    if (countdown == 0) {
      stage.spawn_step = step;
      stage.heroes = heroes;
      stage.foes = foe_count;
    }
    if (countdown > 0 && heroes + foe_count > 0) actors_during_title = true;
    if (bw::GameManager::getInstance().getGameOver() && game_over_step < 0) game_over_step = step;
  }

  /// Plays until the condition holds; false if the game ended or took too long first.
  bool playUntil(const std::function<bool()> &condition, int limit = 20000) {
    playing = true;
    for (int i = 0; i < limit && !condition(); i++) {
      if (bw::GameManager::getInstance().getGameOver()) return false;
      frame();
    }
    return condition();
  }

  GameSession session;
  FrameDriver frames;
  Player player;
  bool playing = false;
  std::vector<Stage> stages;
  bool actors_during_title = false;
  int game_over_step = -1;
};

bool gameOver() { return bw::GameManager::getInstance().getGameOver(); }

/// How a replay went when played headless from the opening screen, as the program's
/// verify option plays it.
struct HeadlessReplay {
  bw::ReplayPlayer::Outcome outcome;
  std::string message;
  int64_t frames;
  std::string last_stage;
};

HeadlessReplay replayHeadless(const std::string &path) {
  DataFolder folder;
  bw::RandomSource::getInstance().seed(1);  // as a fresh program starts it
  bw::GameManager &game_manager = bw::GameManager::getInstance();
  bw::LogManager::getInstance().startUp();
  game_manager.setHeadless(true);
  game_manager.setPaced(false);
  EXPECT_EQ(game_manager.startUp(), 0);
  loadResources();
  bw::ReplayPlayer player;
  EXPECT_EQ(player.open(path), 0) << player.getMessage();
  EXPECT_EQ(player.checkGame(BW_GAME_VERSION, bw::ResourceManager::getInstance().getDataHash()), 0)
      << player.getMessage();
  populateWorld();
  game_manager.setSession(&player);
  game_manager.run();
  player.finish();
  const HeadlessReplay result = {player.getOutcome(), player.getMessage(), player.getFrames(),
                                 stageName(levelInWorld())};
  game_manager.setSession(nullptr);
  game_manager.shutDown();
  game_manager.setHeadless(false);
  game_manager.setPaced(true);
  return result;
}

}  // namespace

TEST(Playthrough, TwoPlayersWinAllFiveStagesAndEscapeEndsTheWinScreen) {
  Game game;
  // The game is recorded: the replay kept in the tree must be exactly this game.
  bw::ReplayRecorder recorder;
  const std::string recorded = BW_TEST_OUTPUT_DIR "/win.bwr";
  ASSERT_EQ(
      recorder.open(recorded, {BW_GAME_VERSION, bw::ResourceManager::getInstance().getDataHash()}),
      0);
  game.frames.alsoTell(&recorder);
  game.startPlaying();
  const auto watched_win_screen = [] {
    const Level *level = levelInWorld();
    return stageName(level) == "LevelWin" &&
           level->getLevelCountdown() == WIN_SCREEN_STEPS - WIN_SCREEN_WATCHED;
  };
  ASSERT_TRUE(game.playUntil(watched_win_screen, 30000)) << "the game was not won";
  game.frames.press(Key::ESCAPE);
  game.frame();
  ASSERT_TRUE(gameOver()) << "Escape ends the win screen";
  ASSERT_EQ(recorder.finish(), 0);
  // Compared whole: a listing of two files of binary records would tell nothing.
  EXPECT_TRUE(bwtest::readFile(recorded) == bwtest::readFile(WINNING_REPLAY))
      << "the winning game is not the one kept in " << WINNING_REPLAY
      << "; if the game was meant to change, copy " << recorded << " there";

  std::vector<std::string> names;
  for (const Stage &stage : game.stages) names.push_back(stage.name);
  ASSERT_EQ(names, (std::vector<std::string>{"Level1", "Level2", "Level3", "Level4", "Level5",
                                             "LevelWin"}));

  // The five stages; the win screen's countdown does not run out before Escape.
  const int expected_foes[] = {1, 2, 2, 4, 4};
  for (size_t i = 0; i + 1 < game.stages.size(); i++) {
    const Stage &stage = game.stages[i];
    SCOPED_TRACE(stage.name);
    EXPECT_EQ(stage.spawn_step - stage.first_step, TITLE_STEPS - 1)
        << "the stage's actors come on the last step of its countdown";
    EXPECT_EQ(stage.heroes, 2);
    EXPECT_EQ(stage.foes, expected_foes[i]);
  }
  EXPECT_FALSE(game.actors_during_title)
      << "nothing of a stage exists during its title, nor anything on the win screen";
  EXPECT_EQ(game.game_over_step, game.stages.back().first_step + WIN_SCREEN_WATCHED)
      << "the game ends on the step of Escape";

  // The whole game is deterministic: the same stages start on the same steps every run.
  std::vector<std::pair<std::string, int>> starts;
  for (const Stage &stage : game.stages) starts.emplace_back(stage.name, stage.first_step);
  const std::vector<std::pair<std::string, int>> expected_starts = {
      {"Level1", 2},   {"Level2", 153}, {"Level3", 312},
      {"Level4", 467}, {"Level5", 690}, {"LevelWin", 1167}};
  EXPECT_EQ(starts, expected_starts);
  for (size_t i = 0; i + 1 < game.stages.size(); i++) {
    printf("%s took %d steps\n", game.stages[i].name.c_str(),
           game.stages[i + 1].first_step - game.stages[i].first_step);
  }
}

TEST(Playthrough, EscapeEndsTheGameOnEveryScreen) {
  struct Moment {
    const char *screen;
    int taps;  // keys tapped on the opening screens before playing
    std::function<bool()> reached;
  };
  // The named stage is current and its countdown lies in [low, high].
  const auto stage_at = [](const char *name, int low, int high) {
    return [name, low, high] {
      const Level *level = levelInWorld();
      return stageName(level) == name && level->getLevelCountdown() >= low &&
             level->getLevelCountdown() <= high;
    };
  };
  const std::vector<Moment> moments = {
      {"first picture", 0, [] { return true; }},
      {"second picture", 1, [] { return true; }},
      {"title of the third stage", 2, stage_at("Level3", 1, 20)},
      {"play of the third stage", 2, stage_at("Level3", -1000, -10)},
      {"win screen", 2, stage_at("LevelWin", 1, WIN_SCREEN_STEPS - 10)},
  };
  for (const Moment &moment : moments) {
    SCOPED_TRACE(moment.screen);
    Game game;
    if (moment.taps >= 1) game.tap(Key::Q);
    if (moment.taps >= 2) game.tap(Key::U);
    ASSERT_TRUE(game.playUntil(moment.reached));
    ASSERT_FALSE(gameOver());
    game.frames.press(Key::ESCAPE);
    game.frame();
    EXPECT_TRUE(gameOver());
  }
}

TEST(Playthrough, TheKeptWinningGameReplaysHeadlessToTheWinScreen) {
  const HeadlessReplay replay = replayHeadless(WINNING_REPLAY);
  EXPECT_EQ(replay.outcome, bw::ReplayPlayer::ENDED) << replay.message;
  EXPECT_EQ(replay.frames, 1167 + WIN_SCREEN_WATCHED + 1)
      << "the win screen, then the frame of Escape";
  EXPECT_EQ(replay.last_stage, "LevelWin");
}

TEST(Playthrough, AReplayWithOneFrameChangedIsCaughtAtTheNextHash) {
  // In a copy of the game, the first key pressed after frame 1000 is the other way to walk.
  DataFolder folder;
  bw::ReplayReader reader;
  ASSERT_EQ(reader.open(WINNING_REPLAY), 0);
  bw::ReplayWriter writer;
  const std::string changed = BW_TEST_OUTPUT_DIR "/changed.bwr";
  ASSERT_EQ(writer.open(changed, reader.getHeader()), 0);
  int64_t changed_frame = -1;
  for (bool ended = false; !ended;) {
    switch (reader.next()) {
      case bw::ReplayReader::FRAME: {
        bw::InputFrame input = reader.getFrame();
        if (changed_frame < 0 && reader.getFramesRead() > 1000 && !input.getEvents().empty() &&
            input.getEvents().front().kind == bw::InputEvent::KEY_PRESS) {
          changed_frame = reader.getFramesRead();
          const Key pressed = static_cast<Key>(input.getEvents().front().code);
          const PirateKeys &keys = keysOf(pressed);
          const Key other = pressed == keys.left ? keys.right : keys.left;
          input.clearEvents();
          input.addEvent({bw::InputEvent::KEY_PRESS, other, bw::Position()});
          input.setKeyHeld(pressed, false);
          input.setKeyHeld(other, true);
        }
        writer.writeFrame(input);
        break;
      }
      case bw::ReplayReader::HASH:
        writer.writeHash(reader.getHashFrame(), reader.getHash());
        break;
      case bw::ReplayReader::END:
        ASSERT_EQ(writer.finish(reader.getHashFrame(), reader.getHash()), 0);
        ended = true;
        break;
      default:
        FAIL() << reader.getError();
    }
  }
  ASSERT_GT(changed_frame, 1000);

  const HeadlessReplay replay = replayHeadless(changed);
  const int64_t next_hash = (changed_frame + 29) / 30 * 30;
  EXPECT_EQ(replay.outcome, bw::ReplayPlayer::DIFFERS);
  EXPECT_EQ(replay.message, changed + ": the game's state differs from the recording at frame " +
                                std::to_string(next_hash) + " (it last matched at frame " +
                                std::to_string(next_hash - 30) + ")");
}
