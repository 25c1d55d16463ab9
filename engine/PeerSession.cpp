#include "PeerSession.h"

#include <algorithm>
#include <utility>

#include "Clock.h"
#include "GameManager.h"
#include "InputExchange.h"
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
/// What the side ahead gives up per frame for each frame it is ahead, so that the other
/// catches up gently.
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

PeerSession::PeerSession(NetLink &new_link, const TimeSource &new_time, InputExchange &new_exchange,
                         KeyMap new_key_map)
    : link(new_link),
      time(new_time),
      listener(nullptr),
      exchange(new_exchange),
      key_map(std::move(new_key_map)),
      window(readInputManagerWindow) {}

void PeerSession::alsoTell(FrameSession *session) { listener = session; }

void PeerSession::takeLocalInputFrom(std::function<bool(InputFrame &)> source) {
  local_source = std::move(source);
}

void PeerSession::setWaitNotice(WaitNotice notice) { wait_notice = std::move(notice); }

void PeerSession::readWindowFrom(std::function<InputFrame()> new_window) {
  window = std::move(new_window);
}

void PeerSession::finish() {
  exchange.end();
  // The other side may still need our input to reach the same end.
  const int64_t start = time.nowMs();
  while (exchange.peerNeedsInput() && time.nowMs() - start < LINGER_MS) {
    link.service(static_cast<int>(InputExchange::RESEND_MS));
    exchange.update();
  }
  link.leave();
  if (link.getDropped() > 0) {
    LogManager::getInstance().writeLog("Network: %lld messages dropped",
                                       static_cast<long long>(link.getDropped()));
  }
}

const InputExchange &PeerSession::getExchange() const { return exchange; }

void PeerSession::takeLocalInput(int frame, const InputFrame &window_input) {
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
  exchange.addLocalInput(key_map(sample));
  link.service(0);
  exchange.update();
  // The further ahead, the more time is given back, so that a side that started or stalled
  // apart is soon in step again; a frame is never stretched by more than a third.
  GameManager &game_manager = GameManager::getInstance();
  const int64_t ahead = exchange.framesAhead(frame, game_manager.getFrameTime());
  if (ahead > 0) {
    const int64_t give_back =
        std::min(SLOW_DOWN_US * ahead, int64_t{game_manager.getFrameTime()} * 1000 / 3);
    waitMicroseconds(give_back);
    game_manager.postponeBeat(give_back);
  }
}

bool PeerSession::waitUntil(int frame, const std::function<bool()> &ready) {
  if (ready()) return true;
  const int64_t start = time.nowMs();
  // The frames go on from when the input came, not from when it was due.
  struct PostponeOnReturn {
    const TimeSource &time;
    int64_t start;
    ~PostponeOnReturn() { GameManager::getInstance().postponeBeat((time.nowMs() - start) * 1000); }
  } postpone{time, start};
  int64_t last_notice = -1;
  while (!ready()) {
    if (!exchange.keepWaiting(frame)) return false;
    link.service(WAIT_SERVICE_MS);
    exchange.update();
    if (exchange.getOutcome() != InputExchange::PLAYING) return false;
    // The window stays responsive: Escape or a close request leave the game.
    const InputFrame window_input = window();
    if (window_input.asksToQuit()) {
      exchange.stop(InputExchange::ENDED, "Network: left while waiting for the other pirate");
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
