#include "ClosingNotice.h"

#include "GameManager.h"
#include "TimeSource.h"

ClosingNotice::ClosingNotice(std::function<void()> new_draw, const bw::TimeSource &new_clock)
    : draw(std::move(new_draw)), clock(new_clock), shown_at(new_clock.nowMs()) {}

void ClosingNotice::frameInput(int /*frame*/, bw::InputFrame &input) {
  bw::GameManager &game_manager = bw::GameManager::getInstance();
  // The window's close request reaches the loop as game over.
  const bool closed = input.hasKeyPress(bw::Input::ESCAPE) || game_manager.getGameOver();
  game_manager.setGameOver(closed || clock.nowMs() - shown_at >= SHOWN_MS);
  input = bw::InputFrame();
}

void ClosingNotice::frameDone(int /*frame*/) { draw(); }
