#ifndef BW_GAME_MANAGER_H
#define BW_GAME_MANAGER_H

#include <cstdint>
#include <functional>
#include <vector>

#include "EventKeyboard.h"
#include "Manager.h"

namespace bw {

class FrameSession;
class InputFrame;

/// A loop running this much (microseconds) behind its frames has stalled (a suspended
/// machine, a stopped process): it goes on from where it is instead of catching up.
const int64_t STALL_TIME = 1000000;

/// Frames whose work the loop remembers to predict the next one's: about a second, so that
/// the prediction follows the machine's load, and forgets the slow first draws, within it.
const int WORK_HISTORY = 32;
/// Microseconds the loop wakes before it expects to need to, so that a frame a little slower
/// than predicted is still shown on time.
const int64_t WAKE_MARGIN = 2000;

/// The work to expect from the next frame: the 95th percentile of the recent frames' work
/// (the newest count of them, at most WORK_HISTORY), so that a frame is rarely slower; half
/// a frame before any frame has been timed.
int64_t expectedFrameWork(const int64_t *recent_work, int count, int frame_time_ms);

/// Microseconds to sleep after a frame whose work took loop_time, paying back adjust_time
/// (the last sleep's overshoot, or the debt of an overrun frame). Negative means no sleep.
int64_t frameSleepTime(int frame_time_ms, int64_t loop_time, int64_t adjust_time);
/// The debt the next frame pays back: how much longer the sleep and the showing of the
/// frame took than sleep_time (all of the overrun when sleep_time is negative), or 0 when
/// that is a stall.
int64_t frameAdjustTime(int64_t sleep_time, int64_t measured);

/// Starts and stops the other managers and runs the fixed-rate game loop.
class GameManager : public Manager {
 public:
  /// The one game manager of the program.
  static GameManager &getInstance();

  int startUp() override;
  /// Shuts the other managers down, the log last.
  void shutDown() override;

  /// Runs frames every frame_time milliseconds until game over is set, by an object or after
  /// a frame whose input (as the session left it) holds a close request, or until the session
  /// ends the game; unpaced, one after the other as fast as they go. Each paced frame sleeps
  /// first and reads the input as late as it can: just early enough for its expected work to
  /// be done by its deadline, when it is shown.
  void run();
  /// One frame's work without its pacing: input, the step event numbered step_count, the
  /// world's update and drawing. The frame is drawn but not shown (swapBuffers shows it).
  /// False, with nothing played and game over set, when the session ends the game instead.
  bool playFrame(int step_count);
  /// A frame's logic alone, as playFrame plays it: the input sent, the step event numbered
  /// step_count, the world's update and its sprites' animation, without drawing and without
  /// the session (a frame played again after a rollback). A close request sets game over.
  void simulateFrame(int step_count, const InputFrame &input);

  /// Headless (set before start-up): no window and no sound; every frame's steps,
  /// collisions and events happen as they would in the window.
  void setHeadless(bool headless);
  /// Whether the game runs without window and sound.
  bool isHeadless() const;
  /// Paced (the default), frames come every frame_time; unpaced, one after the other as
  /// fast as they go, as a replay is checked.
  void setPaced(bool paced);
  /// Moves the loop's beat later by this much of the current frame's time (a wait for the
  /// other machine of a network game), instead of making the time up in the next frames.
  void postponeBeat(int64_t microseconds);
  /// The current frame is not shown: the window keeps the one before (a session with nothing
  /// new to show, so that the frames shown are the same on two machines).
  void holdFrame();
  /// The session that takes part in every frame (recording, replaying); null for none.
  /// The caller keeps it alive while the loop runs.
  void setSession(FrameSession *session);

  /// The keys whose press pauses the game or lets it go on, and the keys that still reach the
  /// objects while it is paused (one to quit, say); none of either by default. A paused frame
  /// is a frame like any other for the loop and its session, but the world stands still: no
  /// step event, no movement, the sprites keep their frame, the music waits; only the second
  /// list's key events and held keys are sent. Whether the game is paused is part of the
  /// world (its snapshot and, while paused, its state hash), so a recording keeps its pauses.
  void setPauseKeys(std::vector<Input::Key> toggle, std::vector<Input::Key> while_paused);
  /// Whether the game is paused.
  bool isPaused() const;
  /// Pauses the game or lets it go on, as a key of setPauseKeys would (a snapshot restored).
  void setPaused(bool paused);
  /// Draws over the world in every frame that is shown (a pause notice, a message); null
  /// for nothing.
  void setOverlay(std::function<void()> overlay);

  /// Ends the loop after the current frame (or, with false, lets it go on).
  void setGameOver(bool game_over = true);
  /// Whether the loop ends after the current frame.
  bool getGameOver() const;
  /// Milliseconds a frame takes: 33.
  int getFrameTime() const;

 private:
  GameManager();
  /// The frame with this input, drawn (to be shown) or not; a close request sets game over.
  void runFrame(int step_count, const InputFrame &input, bool shown);
  /// What a paused frame sends of its input: the events and held keys of the keys that
  /// still reach the objects.
  InputFrame pausedInput(const InputFrame &input) const;

  bool game_over;
  int frame_time;
  bool headless;
  bool paced;
  /// Time of the current frame that postponeBeat took out of the pacing.
  int64_t postponed;
  /// Whether the current frame is held back from the window.
  bool held;
  FrameSession *session;
  bool paused;
  /// Whether the music was last left paused by a pause.
  bool music_paused;
  std::vector<Input::Key> pause_keys;
  std::vector<Input::Key> paused_keys;
  std::function<void()> overlay;
};

}  // namespace bw

#endif
