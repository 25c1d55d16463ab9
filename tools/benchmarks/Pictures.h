#ifndef BW_BENCHMARK_PICTURES_H
#define BW_BENCHMARK_PICTURES_H

// The pictures the drawing benchmarks draw and show.

#include <SFML/Graphics.hpp>
#include <vector>

#include "Frame.h"
#include "GraphicsManager.h"

const int SCREEN_COLUMNS = 160;
const int SCREEN_ROWS = 48;

/// The character and colour of a cell of the changing screen in one of its pictures.
char screenCharacter(int x, int y, int variant);
bw::Color screenColor(int y, int variant);

/// A full window of characters and colours through the graphics manager, a different
/// picture each time (every cell changes).
class ChangingScreen {
 public:
  ChangingScreen();
  /// Queues the next picture's cells.
  void queue();
  /// Queues the next picture and shows it.
  void show();

 private:
  /// One full-width frame per row and picture.
  std::vector<bw::Frame> rows;
  int variant;
};

/// The whole window covered by one textured quad and shown: no full picture costs less.
class FloorPicture {
 public:
  FloorPicture();
  bool isReady() const;
  void show();

 private:
  sf::Texture texture;
  bool ready;
};

/// The game's first stage a moment after its heroes and foe appear, reached as a player
/// does (Q and U on the instruction screens, then the title's steps); the world is put back
/// to empty, and the background colour restored, when it goes.
class FirstStage {
 public:
  FirstStage();
  ~FirstStage();
  FirstStage(const FirstStage &) = delete;
  FirstStage &operator=(const FirstStage &) = delete;

  /// Draws the world and shows it, as a frame of the game loop does.
  void show();
  /// Moves the world on by one update (dolphins swim), without any step event.
  void update();

 private:
  bw::Color background;
};

/// CPU time of the whole process so far (every thread, the rasteriser's too), in seconds.
double processCpuSeconds();

#endif
