#ifndef BW_DESKTOP_AREA_H
#define BW_DESKTOP_AREA_H

#include <memory>

namespace bw {

/// The part of the screen a window may take, read from the X display: the work area the
/// window manager publishes (the screen without its panels), less room for the title bar;
/// the whole screen when there is no window manager, hence no title bar. The connection to
/// the display stays open as long as this lives, so that a window can open in the meantime.
class DesktopArea {
 public:
  /// Connects to the display and reads the area; isConnected() tells whether it answered.
  DesktopArea();
  ~DesktopArea();
  DesktopArea(const DesktopArea &) = delete;
  DesktopArea &operator=(const DesktopArea &) = delete;

  /// Whether a display answered. Creating a window without one aborts the process inside
  /// SFML, so this is asked first.
  bool isConnected() const;
  /// The area's left edge, in screen pixels; 0 when no display answered.
  int getX() const;
  /// The area's top edge, in screen pixels, below any panel; 0 when no display answered.
  int getY() const;
  /// The area's width in pixels; 0 when no display answered.
  int getWidth() const;
  /// The area's height in pixels, less the title bar's room; 0 when no display answered.
  int getHeight() const;

 private:
  /// Holds the Xlib connection, whose header stays out of this one: its macros (None,
  /// Status, Bool) would clash with names in the headers of whoever includes this.
  struct Connection;
  std::unique_ptr<Connection> connection;
  int x;
  int y;
  int width;
  int height;
};

}  // namespace bw

#endif
