#include "Lockstep.h"

#include <utility>

#include "Clock.h"
#include "GameManager.h"
#include "InputManager.h"
#include "LogManager.h"
#include "NetLink.h"
#include "NetMessage.h"
#include "TimeSource.h"

namespace bw {

namespace {

/// How long a finished game goes on sending its input for the other side to finish too.
const int64_t LINGER_MS = 3000;
/// The longest the link is waited on at a time while waiting for the other side.
const int WAIT_SERVICE_MS = 2;
/// What the side ahead gives up per frame, so that the other catches up gently.
const int64_t SLOW_DOWN_US = 2000;
/// How often the waiting notice is drawn again.
const int64_t NOTICE_EVERY_MS = 100;

InputFrame escapePress() {
  InputFrame frame;
  frame.addEvent({InputEvent::KEY_PRESS, Input::ESCAPE, Position()});
  return frame;
}

/// The window's input now, or nothing when there is no window.
InputFrame readInputManagerWindow() {
  InputManager &input_manager = InputManager::getInstance();
  return input_manager.isStarted() ? input_manager.readWindow() : InputFrame();
}

}  // namespace

Lockstep::Lockstep(NetLink &new_link, const TimeSource &new_time, const LockstepSetup &setup,
                   KeyMap new_key_map)
    : link(new_link),
      time(new_time),
      core(new_link, new_time, setup),
      key_map(std::move(new_key_map)),
      listener(nullptr),
      window(readInputManagerWindow) {}

void Lockstep::alsoTell(FrameSession *session) { listener = session; }

void Lockstep::takeLocalInputFrom(std::function<bool(InputFrame &)> source) {
  local_source = std::move(source);
}

void Lockstep::setWaitNotice(WaitNotice notice) { wait_notice = std::move(notice); }

void Lockstep::readWindowFrom(std::function<InputFrame()> new_window) {
  window = std::move(new_window);
}

bool Lockstep::frameInput(int frame, InputFrame &input) {
  if (core.getOutcome() != LockstepCore::PLAYING) return false;
  core.addLocalInput(key_map(sampleLocal(input)));
  link.service(0);
  core.update();
  GameManager &game_manager = GameManager::getInstance();
  if (core.runsAhead(frame, game_manager.getFrameTime())) {
    waitMicroseconds(SLOW_DOWN_US);
    game_manager.postponeBeat(SLOW_DOWN_US);
  }
  if (core.getOutcome() != LockstepCore::PLAYING || !waitForInput(frame)) return false;
  core.play(frame, input);
  return listener == nullptr || listener->frameInput(frame, input);
}

void Lockstep::frameDone(int frame) {
  if (listener != nullptr) listener->frameDone(frame);
  core.frameDone(frame);
}

void Lockstep::finish() {
  core.end();
  // The other side may still need our input to reach the same end.
  const int64_t start = time.nowMs();
  while (core.peerNeedsInput() && time.nowMs() - start < LINGER_MS) {
    link.service(static_cast<int>(LockstepCore::RESEND_MS));
    core.update();
  }
  link.leave();
  if (link.getDropped() > 0) {
    LogManager::getInstance().writeLog("Network: %lld messages dropped",
                                       static_cast<long long>(link.getDropped()));
  }
}

const LockstepCore &Lockstep::getCore() const { return core; }

InputFrame Lockstep::sampleLocal(const InputFrame &window_input) {
  InputFrame sample;
  if (local_source) {
    if (!local_source(sample)) sample = escapePress();
  } else {
    sample = carried;
    for (const InputEvent &event : window_input.getEvents()) sample.addEvent(event);
    sample.setHeld(window_input.getHeld());
  }
  carried = InputFrame();
  // A close request from the window ends the game on both machines, as Escape does.
  if (window_input.hasCloseRequest()) sample.addCloseRequest();
  return sample;
}

bool Lockstep::waitForInput(int frame) {
  if (core.hasInputFor(frame)) return true;
  const int64_t start = time.nowMs();
  // The frames go on from when the input came, not from when it was due.
  struct PostponeOnReturn {
    const TimeSource &time;
    int64_t start;
    ~PostponeOnReturn() { GameManager::getInstance().postponeBeat((time.nowMs() - start) * 1000); }
  } postpone{time, start};
  int64_t last_notice = -1;
  while (!core.hasInputFor(frame)) {
    if (!core.keepWaiting(frame)) return false;
    link.service(WAIT_SERVICE_MS);
    core.update();
    if (core.getOutcome() != LockstepCore::PLAYING) return false;
    // The window stays responsive: Escape or a close request leave the game.
    const InputFrame window_input = window();
    if (window_input.hasCloseRequest() || window_input.hasKeyPress(Input::ESCAPE)) {
      core.stop(LockstepCore::ENDED, "Network: left while waiting for the other pirate");
      return false;
    }
    for (const InputEvent &event : window_input.getEvents()) carried.addEvent(event);
    const int64_t waited = time.nowMs() - start;
    if (waited >= net::NOTICE_AFTER_MS &&
        (last_notice < 0 || waited - last_notice >= NOTICE_EVERY_MS)) {
      if (last_notice < 0) {
        LogManager::getInstance().writeLog("Network: waiting for the other pirate");
      }
      if (wait_notice) wait_notice(static_cast<double>(waited) / 1000.0);
      last_notice = waited;
    }
  }
  return true;
}

}  // namespace bw
