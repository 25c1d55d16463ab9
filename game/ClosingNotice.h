#ifndef CLOSING_NOTICE_H
#define CLOSING_NOTICE_H

#include <cstdint>
#include <functional>

#include "FrameSession.h"

namespace bw {
class TimeSource;
}

/// The last word of a network game, shown by the game loop for a moment: the loop ends when
/// the time is up, or earlier when the player presses Escape or closes the window.
class ClosingNotice : public bw::FrameSession {
 public:
  /// How long the notice stays.
  static constexpr int64_t SHOWN_MS = 2000;

  /// A notice that draw draws in every frame, timed on clock from now.
  ClosingNotice(std::function<void()> draw, const bw::TimeSource &clock);

  /// Ends the loop once the time is up or the player closes the notice; the world is sent
  /// no input.
  bool frameInput(int frame, bw::InputFrame &input) override;
  /// Draws the notice over the first frame, then holds that picture, so the world stands
  /// still behind it.
  void frameDone(int frame) override;

 private:
  std::function<void()> draw;
  const bw::TimeSource &clock;
  int64_t shown_at;
  bool drawn;
};

#endif
