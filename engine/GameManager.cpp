#include "GameManager.h"

#include <algorithm>
#include <array>
#include <utility>

#include "Box.h"
#include "Clock.h"
#include "EventStep.h"
#include "FrameSession.h"
#include "GraphicsManager.h"
#include "InputFrame.h"
#include "InputManager.h"
#include "LogManager.h"
#include "ResourceManager.h"
#include "WorldManager.h"

namespace bw {

int64_t expectedFrameWork(const int64_t *recent_work, int count, int frame_time_ms) {
  count = std::min(count, WORK_HISTORY);
  if (count <= 0) return static_cast<int64_t>(frame_time_ms) * 1000 / 2;
  std::array<int64_t, WORK_HISTORY> sorted;
  std::copy(recent_work, recent_work + count, sorted.begin());
  // The smallest sample that at least 95 % of the samples do not exceed.
  const int rank = (count * 95 + 99) / 100 - 1;
  std::nth_element(sorted.begin(), sorted.begin() + rank, sorted.begin() + count);
  return sorted[rank];
}

int64_t frameSleepTime(int frame_time_ms, int64_t loop_time, int64_t adjust_time) {
  return static_cast<int64_t>(frame_time_ms) * 1000 - loop_time - adjust_time;
}

int64_t frameAdjustTime(int64_t sleep_time, int64_t measured) {
  const int64_t adjust_time = measured - sleep_time;
  return adjust_time > STALL_TIME ? 0 : adjust_time;
}

GameManager::GameManager()
    : game_over(false),
      frame_time(33),
      headless(false),
      paced(true),
      postponed(0),
      held(false),
      session(nullptr),
      paused(false),
      music_paused(false) {
  setType("GameManager");
}

GameManager &GameManager::getInstance() {
  static GameManager *game_manager = new GameManager;
  return *game_manager;
}

int GameManager::startUp() {
  if (LogManager::getInstance().startUp() != 0) return -1;
  GraphicsManager &graphics_manager = GraphicsManager::getInstance();
  if (graphics_manager.startUp() != 0) return -1;
  if (InputManager::getInstance().startUp() != 0) return -1;
  WorldManager &world_manager = WorldManager::getInstance();
  if (world_manager.startUp() != 0) return -1;
  if (ResourceManager::getInstance().startUp() != 0) return -1;

  world_manager.setView(
      Box(Position(0, 0), graphics_manager.getHorizontal(), graphics_manager.getVertical()));
  game_over = false;
  paused = false;
  music_paused = false;
  return Manager::startUp();
}

void GameManager::shutDown() {
  ResourceManager::getInstance().shutDown();
  InputManager::getInstance().shutDown();
  GraphicsManager::getInstance().shutDown();
  WorldManager::getInstance().shutDown();
  LogManager::getInstance().shutDown();
  setGameOver(true);
  Manager::shutDown();
}

void GameManager::run() {
  if (!paced) {
    for (int step_count = 0; !game_over; step_count++) playFrame(step_count);
    return;
  }
  Clock clock;
  int64_t adjust_time = 0;
  int step_count = 0;
  // The work of the latest frames, kept round: work_count counts them up to twice the
  // history, so that the next place to write stays work_count % WORK_HISTORY.
  std::array<int64_t, WORK_HISTORY> recent_work{};
  int work_count = 0;
  // A frame begins when the one before it was shown.
  clock.delta();
  while (!game_over) {
    // Sleep first, so that the input is read as late as the frame's work allows.
    const int64_t expected_work =
        expectedFrameWork(recent_work.data(), std::min(work_count, WORK_HISTORY), frame_time);
    const int64_t early_sleep =
        frameSleepTime(frame_time, expected_work + WAKE_MARGIN, adjust_time);
    if (early_sleep > 0)
      waitMicroseconds(std::min<int64_t>(early_sleep, int64_t{frame_time} * 1000));
    const int64_t work_start = clock.split();
    postponed = 0;
    held = false;
    // A frame the session ended the game in was not played, so there is nothing to show.
    if (!playFrame(step_count++)) break;
    // A postponed beat starts the frame later, as if the wait had come before it.
    const int64_t loop_time = clock.split() - postponed;
    recent_work[work_count % WORK_HISTORY] = std::max<int64_t>(loop_time - work_start, 0);
    if (++work_count == 2 * WORK_HISTORY) work_count = WORK_HISTORY;

    // The frame is drawn now and shown at its deadline, so that frames are shown at a
    // steady beat however long each took to draw.
    const int64_t sleep_time = frameSleepTime(frame_time, loop_time, adjust_time);
    clock.delta();
    if (sleep_time > 0) waitMicroseconds(sleep_time);
    if (!held) GraphicsManager::getInstance().swapBuffers();
    // Late wake-ups, the showing and overrun frames are paid back by the next frame's
    // sleep; a stall is forgiven.
    const int64_t measured = clock.delta();
    adjust_time = frameAdjustTime(sleep_time, measured);
    if (adjust_time != measured - sleep_time) {
      LogManager::getInstance().writeLog("GameManager: stalled for %lld ms; going on from here",
                                         static_cast<long long>((measured - sleep_time) / 1000));
    }
  }
}

bool GameManager::playFrame(int step_count) {
  InputManager &input_manager = InputManager::getInstance();
  InputFrame input = input_manager.isStarted() ? input_manager.readWindow() : InputFrame();
  if (session != nullptr && !session->frameInput(step_count, input)) {
    game_over = true;
    return false;
  }
  runFrame(step_count, input, true);
  if (paused != music_paused) {
    ResourceManager::getInstance().setMusicPaused(paused);
    music_paused = paused;
  }
  GraphicsManager &graphics_manager = GraphicsManager::getInstance();
  if (graphics_manager.getWindow() != nullptr) graphics_manager.flush();
  if (session != nullptr) session->frameDone(step_count);
  return true;
}

void GameManager::simulateFrame(int step_count, const InputFrame &input) {
  runFrame(step_count, input, false);
}

void GameManager::runFrame(int step_count, const InputFrame &input, bool shown) {
  for (const InputEvent &event : input.getEvents()) {
    if (event.kind == InputEvent::KEY_PRESS &&
        std::find(pause_keys.begin(), pause_keys.end(), event.code) != pause_keys.end()) {
      setPaused(!paused);
    }
  }
  if (paused) {
    InputManager::getInstance().sendFrame(pausedInput(input));
  } else {
    InputManager::getInstance().sendFrame(input);
    const EventStep step(step_count);
    onEvent(&step);
    WorldManager::getInstance().update();
  }
  // Drawing moves the sprites' animations on, so a frame not shown draws too, discarded.
  GraphicsManager &graphics_manager = GraphicsManager::getInstance();
  graphics_manager.setDiscarding(!shown);
  WorldManager::getInstance().draw();
  if (shown && overlay) overlay();
  graphics_manager.setDiscarding(false);
  // A close request, from the window, a recording or a peer, ends the game after its frame.
  if (input.hasCloseRequest()) game_over = true;
}

InputFrame GameManager::pausedInput(const InputFrame &input) const {
  const auto passes = [this](int code) {
    return std::find(paused_keys.begin(), paused_keys.end(), code) != paused_keys.end();
  };
  InputFrame sent;
  for (const InputEvent &event : input.getEvents()) {
    const bool key = event.kind == InputEvent::KEY_PRESS || event.kind == InputEvent::KEY_RELEASE;
    if (key && passes(event.code)) sent.addEvent(event);
  }
  for (const Input::Key key : paused_keys) sent.setKeyHeld(key, input.isKeyHeld(key));
  return sent;
}

void GameManager::setPauseKeys(std::vector<Input::Key> toggle,
                               std::vector<Input::Key> while_paused) {
  pause_keys = std::move(toggle);
  paused_keys = std::move(while_paused);
}

bool GameManager::isPaused() const { return paused; }

void GameManager::setPaused(bool new_paused) {
  if (new_paused != paused) {
    LogManager::getInstance().writeLog(new_paused ? "GameManager: paused"
                                                  : "GameManager: going on");
  }
  paused = new_paused;
}

void GameManager::setOverlay(std::function<void()> new_overlay) {
  overlay = std::move(new_overlay);
}

void GameManager::setHeadless(bool new_headless) {
  headless = new_headless;
  GraphicsManager::getInstance().setHeadless(new_headless);
  ResourceManager::getInstance().setSilent(new_headless);
}

bool GameManager::isHeadless() const { return headless; }

void GameManager::setPaced(bool new_paced) { paced = new_paced; }

void GameManager::postponeBeat(int64_t microseconds) { postponed += microseconds; }

void GameManager::holdFrame() { held = true; }

void GameManager::setSession(FrameSession *new_session) { session = new_session; }

void GameManager::setGameOver(bool new_game_over) { game_over = new_game_over; }

bool GameManager::getGameOver() const { return game_over; }

int GameManager::getFrameTime() const { return frame_time; }

}  // namespace bw
