/*
 * Writes input frames to bytes and reads them back with a second codec, then checks that events
 * outside the accepted ranges spoil the writer. A codec remembers the held keys of the frame
 * before, so reading has to follow the order of writing, starting from a fresh codec.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ByteReader.h"
#include "ByteWriter.h"
#include "InputFrameCodec.h"
#include "ReplayTestHelpers.h"

namespace {

using bw::InputEvent;
using bw::InputFrame;
using bwtest::frameOf;

}  // namespace

TEST(InputFrameCodec, FramesReadBackWithTheirHeldKeysCarriedFromFrameToFrame) {
  const int middle = bw::heldIndexOfButton(bw::MOUSE_MIDDLE);
  const std::vector<InputFrame> frames = {
      frameOf({{InputEvent::KEY_PRESS, bw::Input::NUM0, bw::Position()},
               {InputEvent::KEY_RELEASE, bw::Input::UNDEFINED_KEY, bw::Position()},
               {InputEvent::MOUSE_CLICK, bw::UNDEFINED_MOUSE_BUTTON, bw::Position(-5, 7)},
               {InputEvent::MOUSE_MOVE, -1, bw::Position(INT32_MIN, INT32_MAX)},
               {InputEvent::WINDOW_CLOSE, -1, bw::Position()}},
              {bw::Input::NUM0, middle}),
      frameOf({}, {bw::Input::NUM0, middle}),
      frameOf({}, {bw::Input::A}),
      frameOf({{InputEvent::MOUSE_CLICK, bw::MOUSE_MIDDLE, bw::Position(0, 0)}}, {}),
  };
  bw::InputFrameCodec writing;
  bw::ByteWriter writer;
  std::vector<bool> idle;
  for (const InputFrame &frame : frames) {
    // isIdle compares with the frame written last, so it's asked before putFrame moves that on.
    // Only the second frame is idle: the third has no events either, but its held keys changed.
    idle.push_back(writing.isIdle(frame));
    writing.putFrame(writer, frame);
  }
  EXPECT_TRUE(writer.isValid());
  EXPECT_EQ(idle, (std::vector<bool>{false, true, false, false}));

  bw::InputFrameCodec reading;
  bw::ByteReader reader(writer.getBytes().data(), writer.size());
  // One frame object is reused for every read, so events left from the previous frame would show
  // up as a mismatch.
  InputFrame read;
  for (size_t i = 0; i < frames.size(); i++) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(reading.getFrame(reader, read)) << reader.getError();
    EXPECT_TRUE(read == frames[i]);
  }
  EXPECT_TRUE(reader.atEnd());
}

TEST(InputFrameCodec, AnEventTheReaderWouldRefuseIsNotedByTheWriter) {
  const std::vector<std::pair<const char *, InputEvent>> cases = {
      {"key 67", {InputEvent::KEY_PRESS, bw::Input::NUM0 + 1, bw::Position()}},
      {"key -2", {InputEvent::KEY_RELEASE, -2, bw::Position()}},
      {"button 3", {InputEvent::MOUSE_CLICK, 3, bw::Position()}},
      {"kind 5", {static_cast<InputEvent::Kind>(5), 0, bw::Position()}},
  };
  for (const auto &[name, event] : cases) {
    SCOPED_TRACE(name);
    // Each case gets its own writer, because one that is already invalid would let the next case
    // pass unnoticed.
    bw::InputFrameCodec codec;
    bw::ByteWriter writer;
    codec.putFrame(writer, frameOf({event}, {}));
    EXPECT_FALSE(writer.isValid());
  }
}
