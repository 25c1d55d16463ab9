#ifndef BW_INPUT_FRAME_CODEC_H
#define BW_INPUT_FRAME_CODEC_H

#include <cstdint>

#include "ByteReader.h"
#include "ByteWriter.h"
#include "InputFrame.h"

namespace bw {

/// Writes and reads frames of input in the one form that replay files and network messages
/// share. A frame is its event count, its events, then the count of held keys and buttons that
/// changed since the frame before and their indices, one byte each, in rising order. An event
/// is its kind byte (press 0, release 1, click 2, move 3, close request 4); a press, release or
/// click then has its key or button as a byte (255 for an undefined one), and a click or move
/// its x and y, zigzag-encoded. The codec keeps the held set of the frame before.
class InputFrameCodec {
 public:
  /// The code byte of a key or button the engine does not know.
  static constexpr uint8_t UNDEFINED_CODE = 255;

  /// Forgets the frame before: the next frame's held keys change from none held.
  void reset();
  /// Whether the frame is the one before again: no events and the same keys held.
  bool isIdle(const InputFrame &frame) const;
  /// Writes the frame after the one before; the writer notes anything the reader refuses.
  void putFrame(ByteWriter &writer, const InputFrame &frame);
  /// Reads the frame after the one before into `frame`; false, with the reader's reason, for
  /// anything out of range or not in its one form.
  bool getFrame(ByteReader &reader, InputFrame &frame);

 private:
  static void putEvent(ByteWriter &writer, const InputEvent &event);
  static bool getEvent(ByteReader &reader, InputEvent &event);

  InputFrame::HeldSet held;
};

}  // namespace bw

#endif
