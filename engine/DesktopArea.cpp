#include "DesktopArea.h"

#include <SFML/System.hpp>

// Last: Xlib's macros (None, Status, Bool) would clash with names in other headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace bw {

namespace {

// Room left for the title bar that a window manager adds above the window.
const int TITLE_BAR_ALLOWANCE = 40;

// A server that is resetting (it does so whenever its last client leaves) turns
// connections away for a moment, so a refusal is retried a few times.
Display *openDisplay() {
  const int attempts = 5;
  for (int attempt = 0; attempt < attempts; attempt++) {
    Display *display = XOpenDisplay(nullptr);
    if (display != nullptr) {
      return display;
    }
    sf::sleep(sf::milliseconds(20));
  }
  return nullptr;
}

}  // namespace

struct DesktopArea::Connection {
  explicit Connection(Display *open_display) : display(open_display) {}
  ~Connection() { XCloseDisplay(display); }
  Connection(const Connection &) = delete;
  Connection &operator=(const Connection &) = delete;

  Display *display;
};

DesktopArea::DesktopArea() : x(0), y(0), width(0), height(0) {
  Display *display = openDisplay();
  if (display == nullptr) {
    return;
  }
  connection = std::make_unique<Connection>(display);
  const int screen = DefaultScreen(display);
  width = DisplayWidth(display, screen);
  height = DisplayHeight(display, screen);
  const Atom work_area = XInternAtom(display, "_NET_WORKAREA", True);
  if (work_area == 0) {
    return;
  }
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char *data = nullptr;
  const int status =
      XGetWindowProperty(display, RootWindow(display, screen), work_area, 0, 4, False, XA_CARDINAL,
                         &type, &format, &count, &remaining, &data);
  if (status == Success && data != nullptr && format == 32 && count >= 4) {
    // Xlib hands 32-bit properties over as longs.
    const long *values = reinterpret_cast<const long *>(data);
    if (values[2] > TITLE_BAR_ALLOWANCE && values[3] > TITLE_BAR_ALLOWANCE) {
      x = static_cast<int>(values[0]);
      y = static_cast<int>(values[1]);
      width = static_cast<int>(values[2]);
      height = static_cast<int>(values[3]) - TITLE_BAR_ALLOWANCE;
    }
  }
  if (data != nullptr) {
    XFree(data);
  }
}

DesktopArea::~DesktopArea() = default;

bool DesktopArea::isConnected() const { return connection != nullptr; }

int DesktopArea::getX() const { return x; }

int DesktopArea::getY() const { return y; }

int DesktopArea::getWidth() const { return width; }

int DesktopArea::getHeight() const { return height; }

}  // namespace bw
