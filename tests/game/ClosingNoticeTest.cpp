/*
 * Runs the closing notice frame by frame on a virtual clock and counts the frames until it sets
 * game over, whether by time, by Escape or by a close request.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClosingNotice.h"
#include "GameManager.h"
#include "VirtualTimeSource.h"

TEST(ClosingNotice, StaysTwoSecondsUnlessThePlayerClosesItFirst) {
  struct Case {
    const char *what;
    int close_at_frame;  ///< -1: never
    bool by_escape;      ///< else by the window's close request
    int frames_shown;
  };
  // Frames of 33 ms: the 61st starts at 1980 ms, the 62nd at 2013 ms.
  const std::vector<Case> cases = {
      {"left alone", -1, false, 61},
      {"Escape", 10, true, 10},
      {"the window closed", 10, false, 10},
  };
  bw::GameManager &game_manager = bw::GameManager::getInstance();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    game_manager.setGameOver(false);
    // Starting at 5000 and not at 0 shows that the two seconds are counted from the notice's own
    // start.
    bw::VirtualTimeSource clock(5000);
    int drawn = 0;
    ClosingNotice notice([&drawn] { drawn++; }, clock);
    int frame = 0;
    // The loop stops before frameDone(), so frame ends as the number of frames fully shown. Left
    // alone, frames 0 to 60 pass and frame 61, at 61 * 33 = 2013 ms, ends it. The limit of 200
    // stops a notice that never closes.
    for (; frame < 200; frame++) {
      bw::InputFrame input;
      if (frame == c.close_at_frame) {
        if (c.by_escape) input.addEvent({bw::InputEvent::KEY_PRESS, bw::Input::ESCAPE, {}});
        if (!c.by_escape) input.addCloseRequest();
      }
      notice.frameInput(frame, input);
      EXPECT_TRUE(input.getEvents().empty()) << "the world is sent nothing";
      if (game_manager.getGameOver()) break;
      notice.frameDone(frame);
      clock.advance(33);
    }
    EXPECT_EQ(frame, c.frames_shown);
    EXPECT_EQ(drawn, 1) << "drawn over the first frame, whose picture then stays";
  }
  // The game manager is shared, so game over must not leak into later tests.
  game_manager.setGameOver(false);
}
