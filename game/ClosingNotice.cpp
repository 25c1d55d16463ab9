#include "ClosingNotice.h"

#include "GameManager.h"
#include "TimeSource.h"

ClosingNotice::ClosingNotice(std::function<void()> new_draw, const bw::TimeSource &new_clock)
    : draw(std::move(new_draw)), clock(new_clock), shown_at(new_clock.nowMs()), drawn(false) {}

bool ClosingNotice::frameInput(int /*frame*/, bw::InputFrame &input) {
  const bool closed = input.asksToQuit();
  bw::GameManager::getInstance().setGameOver(closed || clock.nowMs() - shown_at >= SHOWN_MS);
  input = bw::InputFrame();
  return true;
}

void ClosingNotice::frameDone(int /*frame*/) {
  if (drawn) {
    bw::GameManager::getInstance().holdFrame();
    return;
  }
  draw();
  drawn = true;
}
