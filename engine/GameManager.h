#ifndef BW_GAME_MANAGER_H
#define BW_GAME_MANAGER_H

#include "Manager.h"

namespace bw {

/// Microseconds to sleep after a frame whose work took loop_time, paying back adjust_time
/// (the last sleep's overshoot, or the debt of an overrun frame). Negative means no sleep.
int frameSleepTime(int frame_time_ms, int loop_time, int adjust_time);

/// Starts and stops the other managers and runs the fixed-rate game loop.
class GameManager : public Manager {
 public:
  static GameManager &getInstance();

  int startUp() override;
  void shutDown() override;

  /// Runs frames every frame_time milliseconds until game over is set.
  void run();

  void setGameOver(bool game_over = true);
  bool getGameOver() const;
  int getFrameTime() const;

 private:
  GameManager();

  bool game_over;
  int frame_time;
};

}  // namespace bw

#endif
