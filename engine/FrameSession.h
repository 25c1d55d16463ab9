#ifndef BW_FRAME_SESSION_H
#define BW_FRAME_SESSION_H

#include "InputFrame.h"

namespace bw {

/// Takes part in every frame of the game loop, around the world's own work: it may record
/// a frame's input, replace it (from a file or a peer), and look at the world afterwards.
class FrameSession {
 public:
  virtual ~FrameSession() = default;

  /// Before frame number `frame` (0 for the first) is played. The input holds what the
  /// window gave; what it holds on return is what the objects are sent. False when the game
  /// ends here instead: the frame is not played, and the loop stops.
  virtual bool frameInput(int frame, InputFrame &input) = 0;
  /// After the frame's step, update and drawing.
  virtual void frameDone(int frame) = 0;
};

}  // namespace bw

#endif
