/*
 * Checks the main loop's timing arithmetic, the frames that run() plays, start-up and shutdown,
 * and pausing. The timing tests call free functions with made-up microsecond values, so they need
 * no clock and no world. The run() tests put recording objects in a world, often with a
 * FrameSession that supplies input before a frame and is told when it is done, and compare the
 * order of calls. The GameManager is a singleton shared by the tests, so sessions, headless mode,
 * pacing and pause keys are put back after use. The game-over flag can stay set, because run()
 * ends with it set.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "FrameSession.h"
#include "GameManager.h"
#include "GameStateHash.h"
#include "GraphicsManager.h"
#include "InputManager.h"
#include "LogManager.h"
#include "ReplayRecorder.h"
#include "ReplayTestHelpers.h"
#include "ResourceManager.h"
#include "ScratchFolder.h"
#include "SnapshotRegistry.h"
#include "TestObjects.h"
#include "WalkerWorld.h"
#include "WorldManager.h"
#include "WorldSnapshot.h"

using bwtest::Record;
using bwtest::RecordingObject;
using Key = bw::Input::Key;

namespace {

/// One frame of the pacing arithmetic: how long the frame's work took, the sleep the loop
/// should compute, and how long the sleep (or, when there is none, the measurement) took.
struct PacedFrame {
  // Microseconds, like the other two fields, while the frame length handed to the pacing functions
  // is in milliseconds.
  int64_t loop_time;
  // Negative when the frame overran: the loop then does not sleep, and the size of the number is
  // the debt to pay back.
  int64_t expected_sleep;
  int64_t measured;
};

/// Runs frames through the loop's pacing rule, as the loop does.
void checkPacing(const std::vector<PacedFrame> &frames) {
  // The correction carried from frame to frame, positive when the loop is behind. It starts at
  // zero and is replaced after each frame, so the order of the list matters.
  int64_t adjust_time = 0;
  for (size_t i = 0; i < frames.size(); i++) {
    const int64_t sleep_time = bw::frameSleepTime(33, frames[i].loop_time, adjust_time);
    EXPECT_EQ(sleep_time, frames[i].expected_sleep) << "frame " << i;
    // The correction is the measured time minus the intended sleep. An intended -7000 with 5
    // measured gives 7005, and a sleep of 23000 that took 25000 gives 2000.
    adjust_time = bw::frameAdjustTime(sleep_time, frames[i].measured);
  }
}

}  // namespace

TEST(GameManager, StartsWithA33MillisecondFrameAndTheGameNotOver) {
  bw::GameManager &game = bw::GameManager::getInstance();
  EXPECT_EQ(game.getType(), "GameManager");
  EXPECT_EQ(game.getFrameTime(), 33);
  EXPECT_FALSE(game.getGameOver());
  EXPECT_FALSE(game.isStarted());

  // The flag is switched both ways and left false, since the singleton outlives this test.
  game.setGameOver(true);
  EXPECT_TRUE(game.getGameOver());
  game.setGameOver(false);
  EXPECT_FALSE(game.getGameOver());
}

TEST(GameManager, ExpectsTheWorkOfAFrameAtTheNinetyFifthPercentileOfTheRecentOnes) {
  struct Case {
    std::vector<int64_t> recent;
    int64_t expected;
  };
  std::vector<int64_t> twenty_with_one_slow(20, 3000);
  // The slow frame sits in the middle of the list, so the result cannot come from taking the
  // newest or the last entry.
  twenty_with_one_slow[7] = 30000;
  std::vector<int64_t> full_with_one_slow(bw::WORK_HISTORY, 4000);
  full_with_one_slow[30] = 25030;
  std::vector<int64_t> full_with_two_slow = full_with_one_slow;
  // Two slow frames in 32 are 6.25 %, more than the 5 % that may be ignored. The slowest, 25030,
  // is still left out, and the other, 25005, becomes the expected time.
  full_with_two_slow[5] = 25005;
  const std::vector<Case> cases = {
      {{}, 16500},                   // nothing timed yet: half a frame
      {{5000}, 5000},                // one frame
      {{2000, 9000, 4000}, 9000},    // few frames: the slowest
      {twenty_with_one_slow, 3000},  // one slow frame in twenty is not expected
      {full_with_one_slow, 4000},    // one in 32 is under 5 %
      {full_with_two_slow, 25005},   // two are not: the faster of them
  };
  for (const Case &c : cases) {
    EXPECT_EQ(bw::expectedFrameWork(c.recent.data(), static_cast<int>(c.recent.size()), 33),
              c.expected)
        << c.recent.size() << " frames";
  }
}

TEST(GameManager, SleepsWhatIsLeftOfTheFrame) {
  // The frame length is converted to microseconds before the work and the correction are
  // subtracted: 33 * 1000 - 0 - 0 = 33000.
  EXPECT_EQ(bw::frameSleepTime(33, 0, 0), 33000);
  EXPECT_EQ(bw::frameSleepTime(33, 10000, 0), 23000);
  EXPECT_EQ(bw::frameSleepTime(33, 10000, 500), 22500);
  // A negative correction means the last sleep was too short, so this one grows: 33000 - 10000 +
  // 500 = 23500.
  EXPECT_EQ(bw::frameSleepTime(33, 10000, -500), 23500);
}

TEST(GameManager, AnOverrunFrameShortensTheNextSleep) {
  checkPacing({
      {40000, -7000, 5},      // overran by 7 ms: no sleep; 5 us measured
      {10000, 15995, 15995},  // pays back the 7 ms and the 5 us
      {10000, 23000, 23000},
  });
}

TEST(GameManager, AnOverrunOfMoreThanAFrameCarriesTheDebtOn) {
  // The debt shrinks by what each short frame leaves over. After the first frame it is 47005, so
  // the second gives 23000 - 47005 = -24005. That leaves 24010, then 1015, and the fourth frame
  // can sleep 23000 - 1015 = 21985.
  checkPacing({
      {80000, -47000, 5},
      {10000, -24005, 5},  // still in debt: no sleep again
      {10000, -1010, 5},
      {10000, 21985, 21985},
      {10000, 23000, 23000},
  });
}

TEST(GameManager, ALateWakeUpShortensTheNextSleep) {
  checkPacing({
      {10000, 23000, 25000},  // woke 2 ms late
      {10000, 21000, 21000},
      {10000, 23000, 23000},
  });
}

TEST(GameManager, AStallIsForgivenNotReplayed) {
  checkPacing({
      {10000, 23000, 20023000},  // the process was stopped for 20 s during the sleep
      {10000, 23000, 23000},     // normal rate at once: no debt carried
      {5000000, -4967000, 5},    // a 5 s stall inside the frame's work
      {10000, 23000, 23000},
  });
  // Debts up to a second are still paid back.
  EXPECT_EQ(bw::frameAdjustTime(23000, 23000 + bw::STALL_TIME), bw::STALL_TIME);
  // The limit itself still counts as a debt; one microsecond beyond it, the whole debt is dropped
  // and not just cut down to the limit.
  EXPECT_EQ(bw::frameAdjustTime(23000, 23001 + bw::STALL_TIME), 0);
}

TEST(GameManager, PacingCannotOverflowWhateverThePause) {
  const int64_t hour = int64_t{3600} * 1000000;
  const int64_t year = hour * 24 * 365;
  checkPacing({
      {hour, 33000 - hour, 5},
      {10000, 23000, 23000},
      {10000, 23000, year},
      {10000, 23000, 23000},
  });
  // A quarter of the type's range leaves room for the functions to add and subtract without signed
  // overflow, which would be undefined behaviour in C++.
  const int64_t largest = std::numeric_limits<int64_t>::max() / 4;
  EXPECT_EQ(bw::frameSleepTime(33, largest, 0), 33000 - largest);
  EXPECT_EQ(bw::frameAdjustTime(-largest, 0), 0);
}

TEST(GameManager, RunNumbersStepsAndFinishesTheFrameInWhichTheGameEnds) {
  bwtest::ScopedLog log;
  Record record;
  bwtest::WorldScope scope;
  auto mover = new RecordingObject(record, "A");
  mover->setXVelocity(1);  // moves 2, then 1 a frame
  // The game is ended from inside a step event, in the middle of frame 2. The draw that follows at
  // (4,0) shows that run() looks at the flag between frames and does not cut one short.
  mover->on_event = [](RecordingObject &, const bw::Event *event) {
    if (event->getType() == bw::STEP_EVENT &&
        static_cast<const bw::EventStep *>(event)->getStepCount() == 2)
      bw::GameManager::getInstance().setGameOver(true);
  };

  bw::GameManager::getInstance().run();

  EXPECT_EQ(record, (Record{"A:step 0", "A:draw at (2,0)", "A:step 1", "A:draw at (3,0)",
                            "A:step 2", "A:draw at (4,0)"}));
  EXPECT_TRUE(bw::GameManager::getInstance().getGameOver());
}

TEST(GameManager, RunEndsAfterTheFrameWhoseInputHoldsACloseRequest) {
  bwtest::ScopedLog log;
  Record record;
  bwtest::WorldScope scope;
  // The pointer is not kept: constructing the object is enough for it to receive the steps and
  // draws recorded below.
  new RecordingObject(record, "A");
  // The session's input is what counts: here it asks to close in frame 1.
  struct Session : bw::FrameSession {
    explicit Session(Record &new_record) : record(new_record) {}
    bool frameInput(int frame, bw::InputFrame &input) override {
      // The request is put in the input of frame 1 only, so the recorded "done 1" shows that the
      // frame is played to its end before run() returns.
      if (frame == 1) input.addCloseRequest();
      return true;
    }
    void frameDone(int frame) override { record.push_back("done " + std::to_string(frame)); }
    Record &record;
  } session(record);
  bw::GameManager &game = bw::GameManager::getInstance();
  game.setGameOver(false);
  game.setSession(&session);
  game.run();
  // The session is a local object, so the manager must let go of it before the test returns and
  // its pointer dangles.
  game.setSession(nullptr);
  // The objects are sent nothing for the request.
  EXPECT_EQ(record, (Record{"A:step 0", "A:draw at (0,0)", "done 0", "A:step 1", "A:draw at (0,0)",
                            "done 1"}));
  EXPECT_TRUE(game.getGameOver());
}

TEST(GameManager, RunEndsWithoutPlayingTheFrameItsSessionRefuses) {
  bwtest::ScopedLog log;
  // The loop runs both with and without sleeping between frames, because a refusal must end either
  // kind in the same way. World, object and record are made anew for each pass.
  for (const bool paced : {true, false}) {
    SCOPED_TRACE(paced ? "paced" : "unpaced");
    Record record;
    bwtest::WorldScope scope;
    new RecordingObject(record, "A");
    struct Session : bw::FrameSession {
      explicit Session(Record &new_record) : record(new_record) {}
      bool frameInput(int frame, bw::InputFrame &) override {
        record.push_back("input " + std::to_string(frame));
        // Frames 0 and 1 are accepted. Frame 2 is asked for and refused, so the record ends in
        // "input 2" with no step, draw or "done 2" after it.
        return frame < 2;
      }
      void frameDone(int frame) override { record.push_back("done " + std::to_string(frame)); }
      Record &record;
    } session(record);
    bw::GameManager &game = bw::GameManager::getInstance();
    game.setGameOver(false);
    game.setPaced(paced);
    game.setSession(&session);
    game.run();
    game.setSession(nullptr);
    // Pacing is switched back on, as it would otherwise stay off for the next test that uses the
    // singleton.
    game.setPaced(true);
    EXPECT_EQ(record, (Record{"input 0", "A:step 0", "A:draw at (0,0)", "done 0", "input 1",
                              "A:step 1", "A:draw at (0,0)", "done 1", "input 2"}));
    EXPECT_TRUE(game.getGameOver());
  }
}

TEST(GameManager, RunStartsNoFrameWhenTheGameIsAlreadyOver) {
  bwtest::ScopedLog log;
  Record record;
  bwtest::WorldScope scope;
  new RecordingObject(record, "A");

  bw::GameManager::getInstance().setGameOver(true);
  bw::GameManager::getInstance().run();
  EXPECT_TRUE(record.empty());
}

TEST(GameManager, StartUpStartsEveryManagerAndSizesTheViewToTheWindow) {
  bwtest::ScratchFolder dir;
  // The target is a relative name, so the font lands in the current folder, where start-up looks
  // for it. Without it the graphics manager does not start, as a later test relies on.
  std::filesystem::copy_file(std::filesystem::path(BW_SOURCE_DIR) / bw::FONT_FILE_DEFAULT,
                             bw::FONT_FILE_DEFAULT);
  bw::GameManager &game = bw::GameManager::getInstance();
  // Set beforehand so that the check after startUp() proves that starting clears the flag.
  game.setGameOver(true);

  ASSERT_EQ(game.startUp(), 0);
  EXPECT_TRUE(game.isStarted());
  EXPECT_FALSE(game.getGameOver());
  EXPECT_TRUE(bw::LogManager::getInstance().isStarted());
  EXPECT_TRUE(bw::GraphicsManager::getInstance().isStarted());
  EXPECT_TRUE(bw::InputManager::getInstance().isStarted());
  EXPECT_TRUE(bw::WorldManager::getInstance().isStarted());
  EXPECT_TRUE(bw::ResourceManager::getInstance().isStarted());
  EXPECT_EQ(bwtest::str(bwtest::world().getView()), "(0,0) 160x48");
  EXPECT_EQ(bwtest::str(bwtest::world().getBoundary()), "(0,0) 160x48");

  game.shutDown();
  EXPECT_FALSE(game.isStarted());
  EXPECT_TRUE(game.getGameOver());
  EXPECT_FALSE(bw::LogManager::getInstance().isStarted());
  EXPECT_FALSE(bw::GraphicsManager::getInstance().isStarted());
  EXPECT_FALSE(bw::InputManager::getInstance().isStarted());
  EXPECT_FALSE(bw::WorldManager::getInstance().isStarted());
  EXPECT_FALSE(bw::ResourceManager::getInstance().isStarted());
}

TEST(GameManager, HeadlessItStartsWithoutWindowOrSoundAndRunsFramesWithTheirSession) {
  bwtest::ScratchFolder dir;
  std::filesystem::create_directory("sounds");
  // The text is no valid sound, yet loading it succeeds below: a headless game accepts the file
  // without decoding it, and so has no sound object to hand out under its label.
  std::ofstream("sounds/tick.wav") << "not read by the audio library";
  bw::GameManager &game = bw::GameManager::getInstance();
  game.setHeadless(true);
  ASSERT_EQ(game.startUp(), 0) << "no display and no font are needed";
  EXPECT_EQ(bw::GraphicsManager::getInstance().getWindow(), nullptr);
  EXPECT_EQ(bwtest::str(bwtest::world().getView()), "(0,0) 160x48");
  bw::ResourceManager &resources = bw::ResourceManager::getInstance();
  EXPECT_EQ(resources.loadSound("sounds/tick.wav", "tick"), 0);
  EXPECT_EQ(resources.getSound("tick"), nullptr);
  EXPECT_NE(resources.getDataHash(), 0u);

  // Each frame: the session's input, the objects' events, then the session again.
  Record record;
  struct Session : bw::FrameSession {
    explicit Session(Record &new_record) : record(new_record) {}
    bool frameInput(int frame, bw::InputFrame &input) override {
      record.push_back("input " + std::to_string(frame));
      // The key arrives in frame 1, where the object ends the game on the keyboard event. That
      // event is recorded before the frame's step, and the frame still goes on to its draw and its
      // "done 1".
      if (frame == 1) input.addEvent({bw::InputEvent::KEY_PRESS, bw::Input::Q, bw::Position()});
      return true;
    }
    void frameDone(int frame) override { record.push_back("done " + std::to_string(frame)); }
    Record &record;
  } session(record);
  auto object = new RecordingObject(record, "A");
  object->on_event = [](RecordingObject &, const bw::Event *event) {
    if (event->getType() == bw::KEYBOARD_EVENT) bw::GameManager::getInstance().setGameOver(true);
  };
  game.setSession(&session);
  game.run();
  game.setSession(nullptr);
  EXPECT_EQ(record, (Record{"input 0", "A:step 0", "A:draw at (0,0)", "done 0", "input 1",
                            "A:bw::keyboard", "A:step 1", "A:draw at (0,0)", "done 1"}));
  game.shutDown();
  // Put back only after shutDown(), so the managers stop in the same mode they were started in.
  game.setHeadless(false);
}

TEST(GameManager, StartUpStopsAtALogThatCannotBeOpened) {
  bwtest::ScratchFolder dir;
  // A folder that already has the log's name makes opening the log file fail, whatever the user's
  // permissions are.
  std::filesystem::create_directory(bw::LOGFILE_NAME);
  bw::GameManager &game = bw::GameManager::getInstance();

  EXPECT_EQ(game.startUp(), -1);
  EXPECT_FALSE(game.isStarted());
  EXPECT_FALSE(bw::GraphicsManager::getInstance().isStarted());
  EXPECT_FALSE(bw::WorldManager::getInstance().isStarted());

  // shutDown() is called although start-up failed, and has to cope with managers that were never
  // started.
  game.shutDown();
  EXPECT_TRUE(game.getGameOver());
}

TEST(GameManager, StartUpStopsAtAGraphicsManagerThatCannotStart) {
  bwtest::ScratchFolder dir;  // no font here, so the graphics manager cannot start
  bw::GameManager &game = bw::GameManager::getInstance();

  EXPECT_EQ(game.startUp(), -1);
  EXPECT_FALSE(game.isStarted());
  // A failed start-up does not undo what it had started: the log manager, which comes before
  // graphics, stays open until the shutDown() below.
  EXPECT_TRUE(bw::LogManager::getInstance().isStarted());
  EXPECT_FALSE(bw::GraphicsManager::getInstance().isStarted());
  EXPECT_FALSE(bw::InputManager::getInstance().isStarted());
  EXPECT_FALSE(bw::WorldManager::getInstance().isStarted());
  EXPECT_FALSE(bw::ResourceManager::getInstance().isStarted());

  game.shutDown();
  EXPECT_FALSE(bw::LogManager::getInstance().isStarted());
}

namespace {

/// Gives each frame the input of a list, then ends the game.
struct ListedInput : bw::FrameSession {
  explicit ListedInput(std::vector<bw::InputFrame> new_frames) : frames(std::move(new_frames)) {}
  bool frameInput(int frame, bw::InputFrame &input) override {
    // Refusing the first frame past the list is what ends run(), so a list of n inputs plays
    // frames 0 to n - 1.
    if (frame >= static_cast<int>(frames.size())) return false;
    input = frames[static_cast<size_t>(frame)];
    return true;
  }
  void frameDone(int /*frame*/) override {
    // One entry is added per finished frame, so the index into both lists is the frame number.
    places.push_back(bwtest::str(walker->getPosition()));
    paused.push_back(bw::GameManager::getInstance().isPaused());
  }
  std::vector<bw::InputFrame> frames;
  // Has to be set before run(), because frameDone() reads the walker's position without checking
  // the pointer.
  bw::Object *walker = nullptr;
  std::vector<std::string> places;
  std::vector<bool> paused;
};

}  // namespace

TEST(GameManager, APausedFrameMovesNothingAndSendsOnlyTheKeysThatWorkWhilePaused) {
  bwtest::WalkerWorld world;
  bw::GameManager &game = bwtest::WalkerWorld::game();
  // Keys in the first list switch the pause on and off; keys in the second still reach the objects
  // during a pause.
  game.setPauseKeys({Key::PAUSE, Key::F1}, {Key::ESCAPE});
  const bw::InputFrame none;
  // F1 pauses in frame 1 and W in frame 2 is swallowed, so the walker stays at (1,0). Escape in
  // frame 4 moves it down but not right, to (1,1). The pause key in frame 5 ends the pause, and
  // that frame plays in full with its key press sent: (2,2).
  ListedInput input({none, bwtest::pressing(Key::F1), bwtest::pressing(Key::W), none,
                     bwtest::pressing(Key::ESCAPE), bwtest::pressing(Key::PAUSE), none});
  input.walker = world.walker;
  game.setSession(&input);
  game.run();
  game.setSession(nullptr);
  // The walker steps right each frame and down at each key press it is sent.
  EXPECT_EQ(input.places, (std::vector<std::string>{"(1,0)", "(1,0)", "(1,0)", "(1,0)", "(1,1)",
                                                    "(2,2)", "(3,2)"}));
  EXPECT_EQ(input.paused, (std::vector<bool>{false, true, true, true, true, false, false}));
  game.setPauseKeys({}, {});
}

TEST(GameManager, APauseIsPartOfTheSnapshotAndOfThePausedWorldsHash) {
  bwtest::WalkerWorld world;
  bw::SnapshotRegistry::getInstance().addClass<bwtest::Walker>("Walker");
  bw::GameManager &game = bwtest::WalkerWorld::game();
  const uint64_t going = bw::hashGameState();
  game.setPaused(true);
  const uint64_t paused = bw::hashGameState();
  EXPECT_NE(going, paused);
  bw::WorldSnapshot snapshot;
  ASSERT_TRUE(snapshot.save());
  game.setPaused(false);
  EXPECT_EQ(bw::hashGameState(), going) << "a world going on hashes as it always did";
  // The pause was lifted after saving, so only the snapshot can bring it back; the equal hash then
  // shows that the rest of the state returned with it.
  ASSERT_TRUE(snapshot.restore());
  EXPECT_TRUE(game.isPaused());
  EXPECT_EQ(bw::hashGameState(), paused);
  game.setPaused(false);
}

TEST(GameManager, ARecordingWithAPauseReplaysAndVerifies) {
  bwtest::ScratchFolder dir;
  bw::LogManager::getInstance().startUp();
  {
    bwtest::WalkerWorld world;
    bw::GameManager &game = bwtest::WalkerWorld::game();
    game.setPauseKeys({Key::PAUSE}, {});
    std::vector<bw::InputFrame> frames(100);
    frames[10] = bwtest::pressing(Key::PAUSE);
    frames[20] = bwtest::pressing(Key::W);
    frames[45] = bwtest::pressing(Key::PAUSE);
    frames[50] = bwtest::pressing(Key::W);
    ListedInput input(frames);
    input.walker = world.walker;
    bw::ReplayRecorder recorder;
    ASSERT_EQ(recorder.open("paused.bwr", {"1.0.0", 42}), 0);
    struct Both : bw::FrameSession {
      Both(bw::FrameSession &a, bw::FrameSession &b) : first(a), second(b) {}
      bool frameInput(int frame, bw::InputFrame &in) override {
        // The order matters: the list fills in the input first, and the recorder then receives the
        // filled frame. When the list refuses frame 100, the recorder is not asked at all.
        return first.frameInput(frame, in) && second.frameInput(frame, in);
      }
      void frameDone(int frame) override {
        first.frameDone(frame);
        second.frameDone(frame);
      }
      bw::FrameSession &first;
      bw::FrameSession &second;
    } both(input, recorder);
    game.setSession(&both);
    game.run();
    game.setSession(nullptr);
    ASSERT_EQ(recorder.finish(), 0);
    EXPECT_EQ(input.places[44], "(10,0)") << "paused from frame 10 to 44";
    // Frames 0 to 9 and 45 to 99 move the walker, 10 + 55 = 65 steps to the right. It goes down
    // for the key that ends the pause and for W in frame 50; W in frame 20 fell within the pause.
    EXPECT_EQ(input.places[99], "(65,2)");
  }
  // Replayed with the pause key, every hash matches, the paused ones too.
  bw::GameManager::getInstance().setPauseKeys({Key::PAUSE}, {});
  bwtest::expectRecordingVerifies("paused.bwr", 100);
  bw::GameManager::getInstance().setPauseKeys({}, {});
  bw::LogManager::getInstance().shutDown();
}
