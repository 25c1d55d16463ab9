// key_latency: how long a key press takes to show on the game's screen, as a player feels it.
// It starts the game itself on the X display of $DISPLAY (a private virtual screen), presses
// a key through the XTest extension and reads a small region of the game's window with
// XGetImage, every half millisecond or so, until the region shows the key's effect. The
// latency is the time from just before the press to the first read that shows it. Reads as
// fast as the server answers would keep a core of the server and one of the tool busy, and
// slow the game they measure on a small machine.
//
// Two cases:
//   page-turn   Q on the first instruction picture turns to the second; a fresh game for
//               every press, since the first picture only shows once.
//   first-step  D or A makes the first (cyan) pirate of the first stage take a step; many
//               presses per game, each once the pirate stands still again.
//
// Usage: key_latency --case page-turn|first-step --program PATH --workdir DIR [options]
// (key_latency --help lists the options). Prints the figures, and one line per press into
// the --raw file. A press that cannot be measured (the game did not start, the pirate did not
// move as it should) is tried again. Exits 0 once the presses are measured, 1 when it gave up
// (more such presses than --max-failures, or no display), 2 on bad usage.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The game's grid of character cells, whatever the window's size.
const int GRID_COLUMNS = 160;
const int GRID_ROWS = 48;
const char WINDOW_TITLE[] = "Brimwick";

// The instruction picture's top left cell is (71, 21); its title line, picture row 2, reads
// "P I R A T E S" on the first picture and "~ ~ ~   T H" on the second at these cells. The
// picture hides the dolphins swimming behind it, so nothing else changes there.
const int TITLE_COLUMN = 96;
const int TITLE_ROW = 23;
const int TITLE_COLUMNS = 17;

// The first pirate, as the stage places it before it drops onto the deck.
const int PIRATE_HOME_COLUMN = 16;
const int PIRATE_WIDTH = 12;
const int PIRATE_HEIGHT = 13;
// Where to look for the pirate: columns and rows of cells.
const int SEARCH_COLUMN = 0;
const int SEARCH_COLUMNS = 64;
const int SEARCH_ROW = 14;
const int SEARCH_ROWS = 30;
// The cells watched for a step, relative to the pirate's top left cell: the middle of its
// body, well inside the picture it draws over everything behind it (and clear of glyphs
// spilling over its edges), so that a dolphin passing behind it never shows there.
const int STEP_COLUMN = 3;
const int STEP_COLUMNS = 6;
const int STEP_ROW = 6;
const int STEP_ROWS = 3;
// The pirate's pictures that may be showing when it is looked for: standing at the start,
// and the first frame of each walk, which it stands on after a step.
const char *const PIRATE_SPRITES[] = {"Pirate1.txt", "Pirate1_Walk_Right.txt",
                                      "Pirate1_Walk_Left.txt"};

struct Options {
  std::string which;
  std::string program;
  std::vector<std::string> program_args;
  std::string workdir;
  std::string raw;
  int presses = 30;
  double settle_ms = 250;
  double frame_ms = 33;
  double stage_seconds = 12;
  double calibration_ms = 1000;
  int poll_gap_us = 250;
  int max_failures = 10;
  unsigned seed = 1;
};

// A press or a run that went wrong; the case decides whether to try again.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

int64_t nowNs() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

double msSince(int64_t start_ns) { return static_cast<double>(nowNs() - start_ns) / 1e6; }

void sleepNs(int64_t ns) {
  if (ns <= 0) return;
  struct timespec duration;
  duration.tv_sec = static_cast<time_t>(ns / 1000000000);
  duration.tv_nsec = static_cast<long>(ns % 1000000000);
  while (nanosleep(&duration, &duration) != 0) {
  }
}

void sleepMs(double ms) { sleepNs(static_cast<int64_t>(ms * 1e6)); }

// The game this tool started, for the signal handler to end with it.
volatile pid_t running_game = -1;

void onSignal(int) {
  if (running_game > 0) kill(running_game, SIGKILL);
  _exit(143);
}

// X errors (a window that went away, a read outside the window) show as failed requests
// rather than ending the tool.
int last_x_error = 0;

int onXError(Display *, XErrorEvent *event) {
  last_x_error = event->error_code;
  return 0;
}

struct Rect {
  int x;
  int y;
  int width;
  int height;
};

struct Picture {
  std::vector<uint32_t> pixels;
  bool operator==(const Picture &other) const { return pixels == other.pixels; }
  bool operator!=(const Picture &other) const { return pixels != other.pixels; }
};

// The game's window on the display, read by character cells.
class Screen {
 public:
  explicit Screen(Display *connection) : display(connection) {}

  void attach(Window new_window) {
    window = new_window;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) throw Failure("window gone");
    width = attributes.width;
    height = attributes.height;
    cell_width = static_cast<double>(width) / GRID_COLUMNS;
    cell_height = static_cast<double>(height) / GRID_ROWS;
  }

  // The pixels of whole cells.
  Rect cells(int column, int row, int columns, int rows) const {
    const int left = static_cast<int>(std::ceil(column * cell_width));
    const int top = static_cast<int>(std::ceil(row * cell_height));
    const int right = static_cast<int>(std::floor((column + columns) * cell_width));
    const int bottom = static_cast<int>(std::floor((row + rows) * cell_height));
    return Rect{left, top, right - left, bottom - top};
  }

  // One read of the region from the server; the reply holds what the screen showed when the
  // server handled the request.
  void grab(const Rect &rect, Picture &picture) const {
    XImage *image =
        XGetImage(display, window, rect.x, rect.y, rect.width, rect.height, AllPlanes, ZPixmap);
    if (image == nullptr)
      throw Failure("cannot read the window (X error " + std::to_string(last_x_error) + ")");
    if (image->bits_per_pixel != 32) {
      XDestroyImage(image);
      throw Failure("the screen is not 32 bits a pixel");
    }
    picture.pixels.resize(static_cast<size_t>(rect.width) * rect.height);
    for (int y = 0; y < rect.height; y++) {
      std::memcpy(&picture.pixels[static_cast<size_t>(y) * rect.width],
                  image->data + static_cast<ptrdiff_t>(y) * image->bytes_per_line,
                  static_cast<size_t>(rect.width) * 4);
    }
    XDestroyImage(image);
  }

  // For each cell of the area, whether its own background rectangle holds a cyan pixel.
  // The first pixels of a cell are passed over: a glyph wider than its cell spills into the
  // top and left edges of the next one.
  std::vector<bool> cyanCells(int column, int row, int columns, int rows) const {
    const Rect area = cells(column, row, columns, rows);
    Picture picture;
    grab(area, picture);
    std::vector<bool> ink(static_cast<size_t>(columns) * rows, false);
    for (int r = 0; r < rows; r++) {
      for (int c = 0; c < columns; c++) {
        const int x0 = static_cast<int>(std::ceil((column + c) * cell_width)) - area.x;
        const int y0 = static_cast<int>(std::ceil((row + r) * cell_height)) - area.y;
        const int x_from = x0 + static_cast<int>(cell_width * 2 / 12.8);
        const int x_to = std::min(area.width, x0 + static_cast<int>(cell_width * 12 / 12.8));
        const int y_from = y0 + static_cast<int>(cell_height / 4);
        const int y_to = std::min(area.height, y0 + static_cast<int>(cell_height) - 1);
        bool found = false;
        for (int y = y_from; y < y_to && !found; y++) {
          for (int x = x_from; x < x_to && !found; x++) {
            const uint32_t p = picture.pixels[static_cast<size_t>(y) * area.width + x];
            const int red = static_cast<int>((p >> 16) & 0xff);
            const int green = static_cast<int>((p >> 8) & 0xff);
            const int blue = static_cast<int>(p & 0xff);
            found = red < 100 && green > 150 && blue > 150;
          }
        }
        ink[static_cast<size_t>(r) * columns + c] = found;
      }
    }
    return ink;
  }

  // True if the region holds some white: the instruction picture has been drawn.
  bool showsWhite(const Rect &rect) const {
    Picture picture;
    grab(rect, picture);
    int white = 0;
    for (const uint32_t p : picture.pixels) {
      if (((p >> 16) & 0xff) > 200 && ((p >> 8) & 0xff) > 200 && (p & 0xff) > 200) white++;
    }
    return white > 20;
  }

  Display *display;
  Window window = 0;
  int width = 0;
  int height = 0;
  double cell_width = 0;
  double cell_height = 0;
};

// Key presses as the keyboard makes them, through the server's test extension.
class Keyboard {
 public:
  explicit Keyboard(Display *connection) : display(connection) {}

  void press(KeySym key) { send(key, True); }
  void release(KeySym key) { send(key, False); }
  void tap(KeySym key) {
    press(key);
    sleepMs(60);
    release(key);
  }

 private:
  void send(KeySym key, Bool down) {
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), down, CurrentTime);
    XFlush(display);
  }

  Display *display;
};

// One run of the game, started in the working directory with its output in program.out.
class Game {
 public:
  Game(const Options &options, Keyboard &keys) : keyboard(keys) {
    const std::string output = options.workdir + "/program.out";
    pid = fork();
    if (pid < 0) throw std::runtime_error("cannot start the game");
    if (pid == 0) {
      // The game goes too if this tool dies.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      const int none = open("/dev/null", O_RDONLY);
      if (chdir(options.workdir.c_str()) != 0 || out < 0 || none < 0) _exit(127);
      dup2(none, 0);
      dup2(out, 1);
      dup2(out, 2);
      std::vector<char *> argv{const_cast<char *>(options.program.c_str())};
      for (const std::string &arg : options.program_args)
        argv.push_back(const_cast<char *>(arg.c_str()));
      argv.push_back(nullptr);
      execv(options.program.c_str(), argv.data());
      _exit(127);
    }
    running_game = pid;
  }

  ~Game() { stop(); }

  bool running() {
    if (pid <= 0) return false;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      pid = -1;
      running_game = -1;
      return false;
    }
    return true;
  }

  // Escape ends the game as a player would; a game that does not end is killed.
  void stop() {
    if (!running()) return;
    keyboard.tap(XK_Escape);
    const int64_t start = nowNs();
    while (running() && msSince(start) < 5000) sleepMs(10);
    if (!running()) return;
    kill(pid, SIGTERM);
    while (running() && msSince(start) < 8000) sleepMs(10);
    if (!running()) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
    running_game = -1;
  }

  int exit_status = -1;

 private:
  Keyboard &keyboard;
  pid_t pid = -1;
};

// The game's window, if one is shown.
Window shownWindow(Display *display) {
  Window root_return, parent;
  Window *children = nullptr;
  unsigned int count = 0;
  Window found = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count)) {
    return 0;
  }
  for (unsigned int i = 0; i < count && found == 0; i++) {
    char *name = nullptr;
    XWindowAttributes attributes;
    if (XFetchName(display, children[i], &name) && name != nullptr &&
        std::strcmp(name, WINDOW_TITLE) == 0 &&
        XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable) {
      found = children[i];
    }
    if (name != nullptr) XFree(name);
  }
  if (children != nullptr) XFree(children);
  return found;
}

// Waits until the window of a game before is gone, so that it is not taken for the next one's.
void waitNoWindow(Display *display) {
  const int64_t start = nowNs();
  while (shownWindow(display) != 0) {
    if (msSince(start) > 5000) throw std::runtime_error("a game's window stays after its end");
    sleepMs(10);
  }
}

// The game's window once it is shown, given the keyboard focus.
Window findWindow(Display *display, Game &game, double limit_ms) {
  const int64_t start = nowNs();
  while (msSince(start) < limit_ms) {
    if (!game.running()) {
      throw Failure("the game ended before its window showed (status " +
                    std::to_string(game.exit_status) + ")");
    }
    const Window found = shownWindow(display);
    if (found != 0) {
      XSetInputFocus(display, found, RevertToPointerRoot, CurrentTime);
      XSync(display, False);
      Window focus;
      int revert;
      XGetInputFocus(display, &focus, &revert);
      if (focus == found) return found;
    }
    sleepMs(20);
  }
  throw Failure("the game's window did not show");
}

// Reads the region until it has not changed for quiet_ms; the picture it settled on.
Picture waitStill(const Screen &screen, const Rect &rect, double quiet_ms, double limit_ms,
                  const char *what) {
  Picture last, now;
  screen.grab(rect, last);
  const int64_t start = nowNs();
  int64_t since = start;
  while (msSince(since) < quiet_ms) {
    if (msSince(start) > limit_ms) throw Failure(std::string(what) + " did not settle");
    sleepMs(1);
    screen.grab(rect, now);
    if (now != last) {
      std::swap(now, last);
      since = nowNs();
    }
  }
  return last;
}

// The calibration: the region must not change on its own while nobody presses a key, or a
// change after a press would not tell that the press showed.
void calibrate(const Screen &screen, const Rect &rect, double ms, int gap_us, const char *what) {
  Picture first, now;
  screen.grab(rect, first);
  const int64_t start = nowNs();
  long reads = 0;
  while (msSince(start) < ms) {
    if (gap_us > 0) sleepNs(static_cast<int64_t>(gap_us) * 1000);
    screen.grab(rect, now);
    reads++;
    if (now != first) {
      throw Failure(std::string("calibration: ") + what + " changed on its own after " +
                    std::to_string(static_cast<int>(msSince(start))) + " ms");
    }
  }
  if (reads < 10) throw Failure("calibration: too few reads of the region");
}

struct Sample {
  double pressed_at_ms;  // on the monotonic clock, to compare with other timings
  double latency_ms;
  double wait_ms;
  long polls;
  double max_gap_ms;
  char key;
};

// Measures one press: a settle time and a random part of a frame, so that presses fall
// evenly across the game's frame; then the press, and reads of the region as fast as the
// server answers until it differs from just before the press. The key is released then.
Sample measurePress(const Screen &screen, Keyboard &keyboard, const Rect &rect, KeySym key,
                    char name, const Options &options, std::mt19937 &random, Picture &shown) {
  std::uniform_real_distribution<double> within_frame(0, options.frame_ms);
  const double wait_ms = options.settle_ms + within_frame(random);
  sleepMs(wait_ms);
  Picture before;
  screen.grab(rect, before);
  const int64_t pressed = nowNs();
  keyboard.press(key);
  long polls = 0;
  int64_t last_read = pressed;
  int64_t max_gap = 0;
  for (;;) {
    screen.grab(rect, shown);
    const int64_t read = nowNs();
    polls++;
    max_gap = std::max(max_gap, read - last_read);
    last_read = read;
    if (shown != before) break;
    if (read - pressed > 2000000000LL) {
      keyboard.release(key);
      throw Failure(std::string("no effect of the key ") + name + " within 2 s");
    }
    if (options.poll_gap_us > 0) sleepNs(static_cast<int64_t>(options.poll_gap_us) * 1000);
  }
  keyboard.release(key);
  return Sample{static_cast<double>(pressed) / 1e6,
                static_cast<double>(last_read - pressed) / 1e6,
                wait_ms,
                polls,
                static_cast<double>(max_gap) / 1e6,
                name};
}

// --- The first pirate ------------------------------------------------------------------

struct Shape {
  std::vector<bool> ink;  // PIRATE_WIDTH x PIRATE_HEIGHT cells, row by row
};

// The frames of a sprite file, as which cells are drawn with a character.
std::vector<Shape> readShapes(const std::string &path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::string line;
  for (int i = 0; i < 4; i++) std::getline(file, line);  // frames, width, height, color
  std::vector<Shape> shapes;
  for (;;) {
    Shape shape;
    for (int row = 0; row < PIRATE_HEIGHT; row++) {
      if (!std::getline(file, line) || line == "eof") return shapes;
      line.resize(PIRATE_WIDTH, ' ');
      for (int column = 0; column < PIRATE_WIDTH; column++)
        shape.ink.push_back(line[column] != ' ');
    }
    std::getline(file, line);  // end
    shapes.push_back(shape);
  }
}

struct Place {
  int column;
  int row;
};

// Where the first pirate stands: the only place in the search area whose cells are drawn
// exactly as one of its pictures. Its picture covers everything behind it, so its blank cells
// show no cyan of a dolphin.
bool findPirate(const Screen &screen, const std::vector<Shape> &shapes, Place &place) {
  const std::vector<bool> ink =
      screen.cyanCells(SEARCH_COLUMN, SEARCH_ROW, SEARCH_COLUMNS, SEARCH_ROWS);
  int matches = 0;
  for (int row = 0; row + PIRATE_HEIGHT <= SEARCH_ROWS; row++) {
    for (int column = 0; column + PIRATE_WIDTH <= SEARCH_COLUMNS; column++) {
      for (const Shape &shape : shapes) {
        bool same = true;
        for (int r = 0; r < PIRATE_HEIGHT && same; r++) {
          for (int c = 0; c < PIRATE_WIDTH && same; c++) {
            same = ink[static_cast<size_t>(row + r) * SEARCH_COLUMNS + column + c] ==
                   shape.ink[static_cast<size_t>(r) * PIRATE_WIDTH + c];
          }
        }
        if (same) {
          place = Place{SEARCH_COLUMN + column, SEARCH_ROW + row};
          matches++;
          break;
        }
      }
    }
  }
  return matches == 1;
}

Rect stepRegion(const Screen &screen, const Place &pirate) {
  return screen.cells(pirate.column + STEP_COLUMN, pirate.row + STEP_ROW, STEP_COLUMNS, STEP_ROWS);
}

// --- The cases -------------------------------------------------------------------------

struct Results {
  std::vector<Sample> samples;
  int failures = 0;
};

void noteFailure(Results &results, const Options &options, const Failure &failure) {
  results.failures++;
  std::fprintf(stderr, "  not measured: %s\n", failure.what());
  if (results.failures > options.max_failures) {
    throw std::runtime_error("giving up after " + std::to_string(results.failures) +
                             " presses that could not be measured");
  }
}

// Waits for the first instruction picture to be drawn and to stand still.
Picture waitFirstPicture(const Screen &screen, const Rect &title) {
  const int64_t start = nowNs();
  while (!screen.showsWhite(title)) {
    if (msSince(start) > 15000) throw Failure("the first picture did not show");
    sleepMs(10);
  }
  return waitStill(screen, title, 300, 5000, "the first picture");
}

void pageTurns(Display *display, const Options &options, std::mt19937 &random, Results &results) {
  Screen screen(display);
  Keyboard keyboard(display);
  Picture first_picture, second_picture;
  while (static_cast<int>(results.samples.size()) < options.presses) {
    waitNoWindow(display);
    try {
      Game game(options, keyboard);
      screen.attach(findWindow(display, game, 30000));
      const Rect title = screen.cells(TITLE_COLUMN, TITLE_ROW, TITLE_COLUMNS, 1);
      const Picture before = waitFirstPicture(screen, title);
      calibrate(screen, title, options.calibration_ms, options.poll_gap_us,
                "the instruction picture's title");
      if (first_picture.pixels.empty()) first_picture = before;
      if (before != first_picture) throw Failure("the first picture differs from the first run's");
      Picture shown;
      const Sample sample =
          measurePress(screen, keyboard, title, XK_q, 'Q', options, random, shown);
      // The second picture shows whole in one frame, the same every time.
      const Picture after = waitStill(screen, title, 300, 3000, "the second picture");
      if (after != shown) throw Failure("the page showed in parts");
      if (second_picture.pixels.empty()) second_picture = after;
      if (after != second_picture) throw Failure("the second picture differs from the first run's");
      game.stop();
      results.samples.push_back(sample);
      std::printf("  page turn %2zu: %6.2f ms\n", results.samples.size(), sample.latency_ms);
      std::fflush(stdout);
    } catch (const Failure &failure) {
      noteFailure(results, options, failure);
    }
  }
}

// Starts the first stage from the instruction pictures; the time U was pressed.
int64_t startStage(const Screen &screen, Keyboard &keyboard) {
  const Rect title = screen.cells(TITLE_COLUMN, TITLE_ROW, TITLE_COLUMNS, 1);
  const Picture first = waitFirstPicture(screen, title);
  keyboard.tap(XK_q);
  const int64_t start = nowNs();
  Picture now;
  do {
    if (msSince(start) > 3000) throw Failure("Q did not turn the page");
    sleepMs(5);
    screen.grab(title, now);
  } while (now == first);
  waitStill(screen, title, 200, 3000, "the second picture");
  keyboard.tap(XK_u);
  return nowNs();
}

// Waits until the pirate stands still: found at one place in `times` looks in a row, `every`
// ms apart. It drops onto the deck at the start, and walks on while a key is held.
Place waitPirateStill(const Screen &screen, const std::vector<Shape> &shapes, double every_ms,
                      int times, double limit_ms, const char *what) {
  const int64_t start = nowNs();
  Place last{-1, -1};
  int same = 0;
  while (same < times) {
    if (msSince(start) > limit_ms) throw Failure(std::string("the first pirate ") + what);
    Place place;
    if (!findPirate(screen, shapes, place)) {
      same = 0;
    } else {
      same = place.column == last.column && place.row == last.row ? same + 1 : 1;
      last = place;
    }
    if (same < times) sleepMs(every_ms);
  }
  return last;
}

// One step: D or A, back towards where the pirate started, once it has stood still for a
// while; it must have moved that way when it stands again.
Sample step(const Screen &screen, Keyboard &keyboard, const std::vector<Shape> &shapes,
            Place &pirate, bool &last_was_right, const Options &options, std::mt19937 &random) {
  const bool right = pirate.column < PIRATE_HOME_COLUMN ||
                     (pirate.column == PIRATE_HOME_COLUMN && !last_was_right);
  const Rect region = stepRegion(screen, pirate);
  waitStill(screen, region, 200, 3000, "the pirate");
  Picture shown;
  const Sample sample = measurePress(screen, keyboard, region, right ? XK_d : XK_a,
                                     right ? 'D' : 'A', options, random, shown);
  last_was_right = right;
  const Place moved = waitPirateStill(screen, shapes, 40, 4, 3000, "did not stand after a step");
  const int columns = moved.column - pirate.column;
  if (moved.row != pirate.row || columns == 0 || (columns > 0) != right) {
    throw Failure("the pirate moved " + std::to_string(columns) + " columns, " +
                  std::to_string(moved.row - pirate.row) + " rows after " + sample.key);
  }
  pirate = moved;
  return sample;
}

void firstSteps(Display *display, const Options &options, std::mt19937 &random, Results &results) {
  Screen screen(display);
  Keyboard keyboard(display);
  std::vector<Shape> shapes;
  for (const char *sprite : PIRATE_SPRITES) {
    for (const Shape &shape : readShapes(options.workdir + "/sprites/" + sprite)) {
      shapes.push_back(shape);
    }
  }
  int run = 0;
  while (static_cast<int>(results.samples.size()) < options.presses) {
    run++;
    waitNoWindow(display);
    try {
      Game game(options, keyboard);
      screen.attach(findWindow(display, game, 30000));
      const int64_t stage_start = startStage(screen, keyboard);
      Place pirate = waitPirateStill(screen, shapes, 100, 4, 10000, "did not land");
      // Two steps first, not counted: the pirate stands on a walking picture from then on,
      // rather than the one it lands with, whose feather waves.
      bool last_was_right = false;
      for (int i = 0; i < 2; i++) {
        step(screen, keyboard, shapes, pirate, last_was_right, options, random);
      }
      waitStill(screen, stepRegion(screen, pirate), 200, 3000, "the pirate");
      calibrate(screen, stepRegion(screen, pirate), options.calibration_ms, options.poll_gap_us,
                "the standing pirate");
      int in_run = 0;
      // Steps until the foe comes near; then a fresh game.
      while (static_cast<int>(results.samples.size()) < options.presses &&
             msSince(stage_start) < options.stage_seconds * 1000) {
        if (!game.running()) throw Failure("the game ended during the stage");
        const Sample sample =
            step(screen, keyboard, shapes, pirate, last_was_right, options, random);
        results.samples.push_back(sample);
        in_run++;
        std::printf("  first step %2zu (%c, game %d): %6.2f ms\n", results.samples.size(),
                    sample.key, run, sample.latency_ms);
        std::fflush(stdout);
      }
      if (in_run == 0) throw Failure("no step measured before the stage time ran out");
    } catch (const Failure &failure) {
      noteFailure(results, options, failure);
    }
  }
}

// --- Figures ---------------------------------------------------------------------------

// The smallest value that at least the fraction of the values do not exceed.
double percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const size_t rank = static_cast<size_t>(std::ceil(fraction * static_cast<double>(values.size())));
  return values[std::min(values.size(), std::max<size_t>(rank, 1)) - 1];
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 != 0 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void report(const Options &options, const Results &results) {
  std::vector<double> latencies, gaps;
  long polls = 0;
  double poll_ms = 0;
  for (const Sample &sample : results.samples) {
    latencies.push_back(sample.latency_ms);
    gaps.push_back(sample.max_gap_ms);
    polls += sample.polls;
    poll_ms += sample.latency_ms;
  }
  const double med = median(latencies);
  const double p95 = percentile(latencies, 0.95);
  const double max = *std::max_element(latencies.begin(), latencies.end());
  const double min = *std::min_element(latencies.begin(), latencies.end());
  const double mean_poll_ms = poll_ms / static_cast<double>(polls);
  const double max_gap = *std::max_element(gaps.begin(), gaps.end());
  std::printf(
      "%s: n=%zu median=%.1f ms p95=%.1f ms max=%.1f ms (min %.1f ms); a read every "
      "%.3f ms on average, at most %.2f ms apart; %d presses not measured\n",
      options.which.c_str(), latencies.size(), med, p95, max, min, mean_poll_ms, max_gap,
      results.failures);
  if (options.raw.empty()) return;
  std::FILE *raw = std::fopen(options.raw.c_str(), "w");
  if (raw == nullptr) throw std::runtime_error("cannot write " + options.raw);
  std::fprintf(raw, "# key_latency --case %s, program %s\n", options.which.c_str(),
               options.program.c_str());
  // The figures on one line, for scripts.
  std::fprintf(raw,
               "# n=%zu median_ms=%.2f p95_ms=%.2f max_ms=%.2f min_ms=%.2f mean_read_ms=%.4f "
               "max_read_gap_ms=%.3f not_measured=%d\n",
               latencies.size(), med, p95, max, min, mean_poll_ms, max_gap, results.failures);
  std::fprintf(raw,
               "# latency_ms key wait_before_press_ms reads max_read_gap_ms "
               "pressed_at_monotonic_ms\n");
  for (const Sample &sample : results.samples) {
    std::fprintf(raw, "%.3f %c %.3f %ld %.3f %.3f\n", sample.latency_ms, sample.key, sample.wait_ms,
                 sample.polls, sample.max_gap_ms, sample.pressed_at_ms);
  }
  std::fclose(raw);
}

void usage() {
  std::fprintf(
      stderr,
      "Usage: key_latency --case page-turn|first-step --program PATH --workdir DIR [options]\n"
      "  --program PATH       the game to start (in DIR, which holds bw-font.ttf, sprites/\n"
      "                       and sounds/); the display is $DISPLAY\n"
      "  --program-arg ARG    one more argument for the program (may be repeated)\n"
      "  --presses N          presses to measure (default 30)\n"
      "  --raw FILE           one line per press: latency, key, wait, reads, largest gap\n"
      "                       between reads, and the press time on the monotonic clock\n"
      "  --settle-ms MS       quiet time before each press (default 250); a random part of\n"
      "  --frame-ms MS        one frame (default 33) is added to it\n"
      "  --stage-seconds S    first-step: steps until S after the stage starts, then a\n"
      "                       fresh game, before the foe comes near (default 12)\n"
      "  --calibration-ms MS  how long the region must stay unchanged (default 1000)\n"
      "  --poll-gap-us US     a pause between reads (default 250; 0: as fast as they go)\n"
      "  --max-failures N     presses that may fail before giving up (default 10)\n"
      "  --seed N             seed of the random waits (default 1)\n");
  std::exit(2);
}

Options parseOptions(int argc, char **argv) {
  Options options;
  for (int i = 1; i < argc; i++) {
    const std::string name = argv[i];
    if (name == "--help") usage();
    if (i + 1 >= argc) usage();
    const std::string value = argv[++i];
    try {
      if (name == "--case") {
        options.which = value;
      } else if (name == "--program") {
        options.program = value;
      } else if (name == "--program-arg") {
        options.program_args.push_back(value);
      } else if (name == "--workdir") {
        options.workdir = value;
      } else if (name == "--raw") {
        options.raw = value;
      } else if (name == "--presses") {
        options.presses = std::stoi(value);
      } else if (name == "--settle-ms") {
        options.settle_ms = std::stod(value);
      } else if (name == "--frame-ms") {
        options.frame_ms = std::stod(value);
      } else if (name == "--stage-seconds") {
        options.stage_seconds = std::stod(value);
      } else if (name == "--calibration-ms") {
        options.calibration_ms = std::stod(value);
      } else if (name == "--poll-gap-us") {
        options.poll_gap_us = std::stoi(value);
      } else if (name == "--max-failures") {
        options.max_failures = std::stoi(value);
      } else if (name == "--seed") {
        options.seed = static_cast<unsigned>(std::stoul(value));
      } else {
        usage();
      }
    } catch (const std::logic_error &) {
      usage();
    }
  }
  if ((options.which != "page-turn" && options.which != "first-step") || options.program.empty() ||
      options.workdir.empty() || options.presses < 1 || options.settle_ms < 0 ||
      options.frame_ms <= 0 || options.poll_gap_us < 0) {
    usage();
  }
  return options;
}

}  // namespace

int main(int argc, char **argv) {
  const Options options = parseOptions(argc, argv);
  if (access(options.program.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "key_latency: no program at %s\n", options.program.c_str());
    return 1;
  }
  signal(SIGTERM, onSignal);
  signal(SIGINT, onSignal);
  signal(SIGHUP, onSignal);
  Display *display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "key_latency: cannot open the display %s\n",
                 getenv("DISPLAY") ? getenv("DISPLAY") : "(DISPLAY is not set)");
    return 1;
  }
  XSetErrorHandler(onXError);
  int event_base, error_base, major, minor;
  if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
    std::fprintf(stderr, "key_latency: the X server has no XTest extension\n");
    return 1;
  }
  std::mt19937 random(options.seed);
  Results results;
  try {
    if (options.which == "page-turn") {
      pageTurns(display, options, random, results);
    } else {
      firstSteps(display, options, random, results);
    }
    report(options, results);
  } catch (const std::exception &error) {
    std::fprintf(stderr, "key_latency: %s\n", error.what());
    XCloseDisplay(display);
    return 1;
  }
  XCloseDisplay(display);
  return 0;
}
