#ifndef BW_REPLAY_TEST_HELPERS_H
#define BW_REPLAY_TEST_HELPERS_H

// Frames of input and replay files for the replay tests.

#include <string>
#include <vector>

#include "InputFrame.h"
#include "ReplayWriter.h"

namespace bwtest {

inline bw::InputFrame pressing(bw::Input::Key key) {
  bw::InputFrame frame;
  frame.addEvent({bw::InputEvent::KEY_PRESS, key, bw::Position()});
  frame.setKeyHeld(key, true);
  return frame;
}

/// A frame of these events holding these keys and buttons (held-set indices).
inline bw::InputFrame frameOf(const std::vector<bw::InputEvent> &events,
                              const std::vector<int> &held = {}) {
  bw::InputFrame frame;
  for (const bw::InputEvent &event : events) frame.addEvent(event);
  bw::InputFrame::HeldSet set;
  for (int index : held) set.set(index);
  frame.setHeld(set);
  return frame;
}

/// A recording of hashes and frames, as the recorder writes them: a hash after every 30th
/// frame (its value the frame count, unless a list gives it), then the end.
inline void writeReplay(const std::string &path, const std::vector<bw::InputFrame> &frames,
                        const bw::ReplayHeader &header = {"1.0.0", 42}) {
  bw::ReplayWriter writer;
  writer.open(path, header);
  int64_t count = 0;
  for (const bw::InputFrame &frame : frames) {
    writer.writeFrame(frame);
    if (++count % 30 == 0) writer.writeHash(count, static_cast<uint64_t>(count));
  }
  writer.finish(count, 7);
}

}  // namespace bwtest

#endif
