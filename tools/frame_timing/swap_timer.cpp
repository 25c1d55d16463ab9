// Preloaded into the game (LD_PRELOAD) to time the frames it shows: every buffer swap
// appends the monotonic time in microseconds, one line each, to the file named by
// BW_SWAP_LOG. Timestamps are taken after the swap returns, when the frame is shown.
//
// It also keeps chosen frames as pictures: BW_CAPTURE_SWAPS lists swap numbers (counted
// from 1, comma-separated), and each of those frames is read back from the back buffer just
// before it is shown and written to BW_CAPTURE_DIR as swap-N.ppm. GL is reached through
// dlsym, so the library links to neither GL nor X.
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <set>
#include <string>
#include <vector>

namespace {

using SwapBuffers = void (*)(void *display, unsigned long drawable);
using GetGeometry = int (*)(void *display, unsigned long drawable, unsigned long *root, int *x,
                            int *y, unsigned int *width, unsigned int *height, unsigned int *border,
                            unsigned int *depth);
using GetIntegerv = void (*)(unsigned int name, int *values);
using PixelStorei = void (*)(unsigned int name, int value);
using ReadBuffer = void (*)(unsigned int mode);
using ReadPixels = void (*)(int x, int y, int width, int height, unsigned int format,
                            unsigned int type, void *pixels);

// The few GL constants used here, as the GL headers define them.
const unsigned int GL_BACK = 0x0405;
const unsigned int GL_READ_BUFFER = 0x0C02;
const unsigned int GL_PACK_ALIGNMENT = 0x0D05;
const unsigned int GL_RGB = 0x1907;
const unsigned int GL_UNSIGNED_BYTE = 0x1401;
const unsigned int GL_READ_FRAMEBUFFER_BINDING = 0x8CAA;

FILE *swapLog() {
  static FILE *log = [] {
    const char *path = getenv("BW_SWAP_LOG");
    return path != nullptr ? fopen(path, "w") : nullptr;
  }();
  return log;
}

// The swap numbers to capture; empty unless both BW_CAPTURE_SWAPS and BW_CAPTURE_DIR are set.
const std::set<long> &captureSwaps() {
  static const std::set<long> swaps = [] {
    std::set<long> chosen;
    const char *list = getenv("BW_CAPTURE_SWAPS");
    if (list == nullptr || getenv("BW_CAPTURE_DIR") == nullptr) return chosen;
    const char *at = list;
    while (*at != '\0') {
      char *end = nullptr;
      const long number = strtol(at, &end, 10);
      if (end == at) {
        end++;  // not a number: skip the character
      } else if (number > 0) {
        chosen.insert(number);
      }
      at = end;
    }
    return chosen;
  }();
  return swaps;
}

// A function of the GL or X library that the game has loaded.
template <typename Function>
Function loadedFunction(const char *name) {
  return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

// Reads the frame about to be shown from the window's back buffer and writes it as a binary
// PPM, top row first. Leaves the GL state it touches as it found it.
void capture(void *display, unsigned long drawable, long swap) {
  // Checked again here: the program may have unset it since the swaps were chosen.
  const char *folder = getenv("BW_CAPTURE_DIR");
  if (folder == nullptr) {
    fprintf(stderr, "swap_timer: BW_CAPTURE_DIR is no longer set at swap %ld\n", swap);
    return;
  }
  static const auto geometry = loadedFunction<GetGeometry>("XGetGeometry");
  static const auto get_integer = loadedFunction<GetIntegerv>("glGetIntegerv");
  static const auto pixel_store = loadedFunction<PixelStorei>("glPixelStorei");
  static const auto read_buffer = loadedFunction<ReadBuffer>("glReadBuffer");
  static const auto read_pixels = loadedFunction<ReadPixels>("glReadPixels");
  if (geometry == nullptr || get_integer == nullptr || pixel_store == nullptr ||
      read_buffer == nullptr || read_pixels == nullptr) {
    fprintf(stderr, "swap_timer: cannot find the GL and X functions to capture swap %ld\n", swap);
    return;
  }
  unsigned long root = 0;
  int x = 0;
  int y = 0;
  unsigned int width = 0;
  unsigned int height = 0;
  unsigned int border = 0;
  unsigned int depth = 0;
  if (geometry(display, drawable, &root, &x, &y, &width, &height, &border, &depth) == 0) {
    width = height = 0;
  }
  int framebuffer = 0;
  get_integer(GL_READ_FRAMEBUFFER_BINDING, &framebuffer);
  if (width == 0 || height == 0 || framebuffer != 0) {
    fprintf(stderr, "swap_timer: cannot read the window's back buffer at swap %ld\n", swap);
    return;
  }
  int alignment = 4;
  int buffer = static_cast<int>(GL_BACK);
  get_integer(GL_PACK_ALIGNMENT, &alignment);
  get_integer(GL_READ_BUFFER, &buffer);
  pixel_store(GL_PACK_ALIGNMENT, 1);
  read_buffer(GL_BACK);
  const size_t row = static_cast<size_t>(width) * 3;
  std::vector<unsigned char> pixels(row * height);
  read_pixels(0, 0, static_cast<int>(width), static_cast<int>(height), GL_RGB, GL_UNSIGNED_BYTE,
              pixels.data());
  read_buffer(static_cast<unsigned int>(buffer));
  pixel_store(GL_PACK_ALIGNMENT, alignment);

  const std::string path = std::string(folder) + "/swap-" + std::to_string(swap) + ".ppm";
  FILE *out = fopen(path.c_str(), "wb");
  if (out == nullptr) {
    fprintf(stderr, "swap_timer: cannot write %s\n", path.c_str());
    return;
  }
  fprintf(out, "P6\n%u %u\n255\n", width, height);
  // GL's rows run from the bottom up.
  for (unsigned int line = height; line > 0; line--) {
    fwrite(pixels.data() + row * (line - 1), 1, row, out);
  }
  if (fclose(out) != 0) fprintf(stderr, "swap_timer: cannot write %s\n", path.c_str());
}

}  // namespace

extern "C" void glXSwapBuffers(void *display, unsigned long drawable) {
  static const SwapBuffers real = reinterpret_cast<SwapBuffers>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
  static long swaps = 0;
  swaps++;
  if (captureSwaps().count(swaps) != 0) capture(display, drawable, swaps);
  if (real != nullptr) {
    real(display, drawable);
  }
  FILE *log = swapLog();
  if (log != nullptr) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    fprintf(log, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000);
    fflush(log);
  }
}
