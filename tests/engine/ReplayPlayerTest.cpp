/*
 * Records a scripted headless game into r.bwr, replays it through ReplayPlayer and checks the
 * outcome, the message and the number of frames. ScriptedInput and ReplayPlayer are both
 * FrameSessions: the game loop gets a frame's input from frameInput and reports back through
 * frameDone, so one loop serves recording and playback. A replay can match only if it starts from
 * the same state as the recording, so both begin with a new FreshRun.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "EventKeyboard.h"
#include "EventMouse.h"
#include "EventStep.h"
#include "GameManager.h"
#include "GameStateHash.h"
#include "RandomSource.h"
#include "ReplayPlayer.h"
#include "ReplayReader.h"
#include "ReplayRecorder.h"
#include "ReplayTestHelpers.h"
#include "TestObjects.h"

namespace {

bw::GameManager &game() { return bw::GameManager::getInstance(); }

/// Walks right on a press of the right arrow, left while the left arrow is held, jumps to
/// the row of a click, takes a random altitude every tenth step, and ends the game on
/// Escape (or at a step of the test's choosing).
class Walker : public bw::Object {
 public:
  int eventHandler(const bw::Event *event) override {
    const bw::Position at = getPosition();
    if (event->getType() == bw::KEYBOARD_EVENT) {
      const auto *keyboard = static_cast<const bw::EventKeyboard *>(event);
      // A press moves the walker once, whereas KEY_DOWN keeps arriving while the key is held, so
      // ten held frames move it ten columns.
      if (keyboard->getKey() == bw::Input::RIGHT_ARROW && keyboard->getAction() == bw::KEY_PRESSED)
        setPosition(bw::Position(at.getX() + 1, at.getY()));
      if (keyboard->getKey() == bw::Input::LEFT_ARROW && keyboard->getAction() == bw::KEY_DOWN)
        setPosition(bw::Position(at.getX() - 1, at.getY()));
      if (keyboard->getKey() == bw::Input::ESCAPE) game().setGameOver(true);
    } else if (event->getType() == bw::MOUSE_EVENT) {
      const auto *mouse = static_cast<const bw::EventMouse *>(event);
      if (mouse->getMouseAction() == bw::CLICKED)
        setPosition(bw::Position(at.getX(), mouse->getMousePosition().getY() % 40));
    } else if (event->getType() == bw::STEP_EVENT) {
      const int step = static_cast<const bw::EventStep *>(event)->getStepCount();
      // Ties the walker's state to the shared RandomSource, so a replay must also repeat the
      // random draws to match.
      if (step % 10 == 0) setAltitude(bw::RandomSource::getInstance().next() % 5);
      if (step == end_at_step) game().setGameOver(true);
    }
    return 0;
  }

  // The default of -1 matches no step as long as step counts are not negative, which leaves Escape
  // or a close request to end the game.
  int end_at_step = -1;
};

/// 100 frames of input: a step right, the left arrow held a while, a click, then in frame 95
/// Escape or, with `close`, a request to close the window.
std::vector<bw::InputFrame> script(bool close = false) {
  std::vector<bw::InputFrame> frames(100);
  frames[3] = bwtest::pressing(bw::Input::RIGHT_ARROW);
  // What is held belongs to a single frame and does not carry over to the next, so it is set in
  // each of frames 10 to 19.
  for (int i = 10; i < 20; i++) frames[i].setKeyHeld(bw::Input::LEFT_ARROW, true);
  frames[40].addEvent({bw::InputEvent::MOUSE_CLICK, bw::MOUSE_LEFT, bw::Position(5, 77)});
  if (close) {
    frames[95].addCloseRequest();
  } else {
    frames[95] = bwtest::pressing(bw::Input::ESCAPE);
  }
  return frames;
}

/// Gives each frame the script's input and lets a recorder see the frames.
class ScriptedInput : public bw::FrameSession {
 public:
  ScriptedInput(std::vector<bw::InputFrame> new_frames, bw::FrameSession &new_recorder)
      : frames(std::move(new_frames)), recorder(new_recorder) {}
  bool frameInput(int frame, bw::InputFrame &input) override {
    // Replaces whatever the loop passed in before the recorder sees it, so the file holds the
    // script's input. Running past the last scripted frame makes at throw.
    input = frames.at(frame);
    return recorder.frameInput(frame, input);
  }
  void frameDone(int frame) override { recorder.frameDone(frame); }

 private:
  std::vector<bw::InputFrame> frames;
  // Held by reference, so the recorder must outlive this session.
  bw::FrameSession &recorder;
};

/// A fresh world with one walker, as at the start of a run; the loop runs headless.
class FreshRun {
 public:
  FreshRun() {
    world().startUp();
    // The source is shared and keeps its place between runs; without the seed, a replay would draw
    // other altitudes than the recording did.
    bw::RandomSource::getInstance().seed(1);
    // The previous run ended by setting this flag on the shared GameManager, so it has to be
    // cleared before the loop can run again.
    game().setGameOver(false);
    game().setHeadless(true);
    game().setPaced(false);
    walker = new Walker;
    walker->setPosition(bw::Position(20, 20));
  }
  ~FreshRun() {
    // The sessions in these tests are declared after the FreshRun and so are destroyed before it;
    // clearing the pointer keeps the game from holding on to a dead one.
    game().setSession(nullptr);
    world().shutDown();
  }
  FreshRun(const FreshRun &) = delete;
  FreshRun &operator=(const FreshRun &) = delete;

  void play(bw::FrameSession &session) {
    game().setSession(&session);
    game().run();
  }

  Walker *walker;

 private:
  static bw::WorldManager &world() { return bw::WorldManager::getInstance(); }
};

/// Records the script into r.bwr; the final state's hash.
uint64_t record(const std::vector<bw::InputFrame> &frames) {
  FreshRun run;
  bw::ReplayRecorder recorder;
  // checkGame must later be given this same version and data hash to accept the file.
  EXPECT_EQ(recorder.open("r.bwr", {"1.0.0", 42}), 0);
  ScriptedInput input(frames, recorder);
  run.play(input);
  EXPECT_EQ(recorder.finish(), 0);
  // Computed before the local FreshRun is destroyed, since its destructor shuts the world down.
  return bw::hashGameState();
}

/// Rewrites r.bwr into changed.bwr with other input, keeping every recorded hash.
void rewriteWithInput(const std::vector<bw::InputFrame> &frames) {
  bw::ReplayReader reader;
  // ASSERT_EQ returns from the function on failure and so needs one that returns void; record
  // returns a hash and has to use EXPECT_EQ.
  ASSERT_EQ(reader.open("r.bwr"), 0);
  bw::ReplayWriter writer;
  ASSERT_EQ(writer.open("changed.bwr", reader.getHeader()), 0);
  for (;;) {
    switch (reader.next()) {
      case bw::ReplayReader::FRAME:
        // getFramesRead already counts the frame just read: after the first it is 1, and the input
        // comes from index 0. The hash records are copied as they stand, so the new file is well
        // formed but its hashes still describe the old input.
        writer.writeFrame(frames.at(reader.getFramesRead() - 1));
        break;
      case bw::ReplayReader::HASH:
        writer.writeHash(reader.getHashFrame(), reader.getHash());
        break;
      case bw::ReplayReader::END:
        ASSERT_EQ(writer.finish(reader.getHashFrame(), reader.getHash()), 0);
        return;
      default:
        FAIL() << reader.getError();
    }
  }
}

}  // namespace

TEST(ReplayPlayer, ARecordedGameReplaysToItsEndWithEveryHashMatching) {
  for (const bool close : {false, true}) {
    SCOPED_TRACE(close ? "ended by a close request" : "ended by Escape");
    bwtest::ScopedLog log;
    // record destroys its own FreshRun before it returns, so the recorded world is gone when the
    // replay's run starts the same managers again.
    const uint64_t recorded_hash = record(script(close));

    FreshRun run;
    bw::ReplayPlayer player;
    ASSERT_EQ(player.open("r.bwr"), 0) << player.getMessage();
    ASSERT_EQ(player.checkGame("1.0.0", 42), 0) << player.getMessage();
    run.play(player);
    player.finish();

    EXPECT_EQ(player.getOutcome(), bw::ReplayPlayer::ENDED) << player.getMessage();
    EXPECT_EQ(player.getFrames(), 96) << "frame 95 ended the recorded game";
    EXPECT_EQ(player.getLastHash(), recorded_hash);
    // From (20,20), one press right gives column 21 and ten held frames left give 11; the click on
    // row 77 gives 77 % 40 = 37.
    EXPECT_EQ(bwtest::str(run.walker->getPosition()), "(11,37)");
    EXPECT_EQ(bwtest::only(bwtest::logMessages(), "Replay:"),
              (bwtest::Record{"Replay: ended after 96 frames; every state hash matched"}));
  }
}

TEST(ReplayPlayer, AChangedFrameIsFoundAtTheFirstHashAfterIt) {
  bwtest::ScopedLog log;
  std::vector<bw::InputFrame> frames = script();
  record(frames);
  frames[40].clearEvents();
  // Row 78 puts the walker on row 38 instead of 37, a difference of one that the state hash has to
  // show.
  frames[40].addEvent({bw::InputEvent::MOUSE_CLICK, bw::MOUSE_LEFT, bw::Position(5, 78)});
  rewriteWithInput(frames);

  FreshRun run;
  bw::ReplayPlayer player;
  ASSERT_EQ(player.open("changed.bwr"), 0);
  run.play(player);
  player.finish();
  EXPECT_EQ(player.getOutcome(), bw::ReplayPlayer::DIFFERS);
  // Hashes are recorded after every 30 frames. The change in frames[40] comes after the one at 30,
  // which still matches, and is first seen at 60.
  EXPECT_EQ(player.getMessage(),
            "changed.bwr: the game's state differs from the recording at frame 60 (it last "
            "matched at frame 30)");
  EXPECT_EQ(player.getFrames(), 60) << "the replay stops at the first difference";
}

TEST(ReplayPlayer, AFileCutShortReplaysItsWholeFramesThenSaysWhereItStops) {
  bwtest::ScopedLog log;
  record(script());
  // Cut in the middle of the record of frame 41, the click.
  const std::string whole = bwtest::readFile("r.bwr");
  // The length is given because the pattern ends in a zero byte, where a plain C string would
  // stop.
  const size_t click = whole.find(std::string("F\x01\x02\x00", 4));
  ASSERT_NE(click, std::string::npos);
  // Keeps three bytes of the click's record, so it begins but cannot be completed. The click is at
  // index 40, which leaves 40 whole frames before it.
  std::filesystem::resize_file("r.bwr", click + 3);

  FreshRun run;
  bw::ReplayPlayer player;
  ASSERT_EQ(player.open("r.bwr"), 0);
  run.play(player);
  player.finish();
  EXPECT_EQ(player.getOutcome(), bw::ReplayPlayer::BAD_FILE);
  EXPECT_EQ(player.getFrames(), 40);
  EXPECT_EQ(player.getMessage(), "r.bwr: cut short at frame 40 (byte " + std::to_string(click + 3) +
                                     "): the file ends before its closing record");
}

TEST(ReplayPlayer, AGameThatEndsBeforeItsRecordingWentOtherwise) {
  bwtest::ScopedLog log;
  record(script());
  FreshRun run;
  // The input replays unchanged and the hash at 30 matches, but the game stops before the next one
  // at 60, so its early end is the only sign that it went otherwise.
  run.walker->end_at_step = 49;
  bw::ReplayPlayer player;
  ASSERT_EQ(player.open("r.bwr"), 0);
  run.play(player);
  player.finish();
  EXPECT_EQ(player.getOutcome(), bw::ReplayPlayer::DIFFERS);
  EXPECT_EQ(player.getMessage(),
            "r.bwr: the game ended after frame 50, but the recording goes on (its state last "
            "matched at frame 30)");
}

TEST(ReplayPlayer, EscapeOrACloseRequestFromTheWindowStopsIt) {
  bwtest::ScopedLog log;
  record(script());
  for (const bool close : {false, true}) {
    SCOPED_TRACE(close ? "close request" : "Escape");
    FreshRun run;
    bw::ReplayPlayer player;
    ASSERT_EQ(player.open("r.bwr"), 0);
    // The loop does not run here. The test takes its place, calling frameInput and frameDone
    // itself, with input standing for what the window delivered.
    bw::InputFrame input;
    EXPECT_TRUE(player.frameInput(0, input));
    player.frameDone(0);
    EXPECT_EQ(player.getOutcome(), bw::ReplayPlayer::PLAYING);
    // The window's own keys are not the game's: the recorded input replaces them.
    input = bwtest::pressing(bw::Input::D);
    if (close) input.addCloseRequest();
    if (!close) input = bwtest::pressing(bw::Input::ESCAPE);
    EXPECT_FALSE(player.frameInput(1, input)) << "the frame is not played";
    // The input comes back empty, without the Escape or close request, so the game does not see
    // what stopped the replay; the game over flag is what ends the loop.
    EXPECT_TRUE(input == bw::InputFrame());
    EXPECT_EQ(player.getOutcome(), bw::ReplayPlayer::STOPPED);
    EXPECT_TRUE(game().getGameOver());
    EXPECT_EQ(player.getMessage(), close ? "Replay: the window was closed at frame 1"
                                         : "Replay: stopped by Escape at frame 1");
  }
}

TEST(ReplayPlayer, AReplayOfAnotherVersionOrOtherDataIsRefused) {
  bwtest::ScopedLog log;
  bwtest::writeReplay("r.bwr", {bw::InputFrame()}, {"1.0.0", 0x2a});
  const std::vector<std::tuple<std::string, uint64_t, std::string>> cases = {
      {"1.0.0", 0x2a, ""},
      {"1.1.0", 0x2a, "r.bwr: recorded with version 1.0.0 of the game; this is version 1.1.0"},
      {"1.0.0", 0x2b,
       "r.bwr: recorded with other game data (data hash 000000000000002a; the data here hashes "
       "to 000000000000002b)"},
  };
  for (const auto &[version, data_hash, message] : cases) {
    bw::ReplayPlayer player;
    ASSERT_EQ(player.open("r.bwr"), 0);
    // An accepted recording leaves the message empty, so an empty message in a row also stands for
    // a return value of 0.
    EXPECT_EQ(player.checkGame(version, data_hash), message.empty() ? 0 : -1);
    EXPECT_EQ(player.getMessage(), message);
  }
}
