// Preloaded into the game (LD_PRELOAD) to time the frames it shows: every buffer swap
// appends the monotonic time in microseconds, one line each, to the file named by
// BW_SWAP_LOG. Timestamps are taken after the swap returns, when the frame is shown.
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

namespace {

using SwapBuffers = void (*)(void *display, unsigned long drawable);

FILE *swapLog() {
  static FILE *log = [] {
    const char *path = getenv("BW_SWAP_LOG");
    return path != nullptr ? fopen(path, "w") : nullptr;
  }();
  return log;
}

}  // namespace

extern "C" void glXSwapBuffers(void *display, unsigned long drawable) {
  static const SwapBuffers real = reinterpret_cast<SwapBuffers>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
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
