#include <gtest/gtest.h>

#include <string>

#include "ReplayTestHelpers.h"
#include "ReplayWriter.h"
#include "TestObjects.h"

namespace {

std::string bytes(std::initializer_list<int> values) {
  std::string text;
  for (int value : values) text += static_cast<char>(value);
  return text;
}

}  // namespace

TEST(ReplayWriter, WritesChangesOnlyAndCountsIdleFrames) {
  bwtest::ScopedLog log;
  // D pressed and held for 29 frames, released in the 30th; the mouse moves once.
  std::vector<bw::InputFrame> frames(30);
  frames[0] = bwtest::pressing(bw::Input::D);
  for (int i = 1; i < 29; i++) frames[i].setKeyHeld(bw::Input::D, true);
  frames[10].addEvent({bw::InputEvent::MOUSE_MOVE, -1, bw::Position(-3, 300)});
  frames[29].addEvent({bw::InputEvent::KEY_RELEASE, bw::Input::D, bw::Position()});
  bwtest::writeReplay("r.bwr", frames, {"1.0.0", 0x0102030405060708});

  const std::string expected =
      "BWRP" + bytes({1, 5}) + "1.0.0" + bytes({8, 7, 6, 5, 4, 3, 2, 1}) +
      bytes({'F', 1, 0, bw::Input::D, 1, bw::Input::D}) +  // press D, D now held
      bytes({'I', 9}) +                                    // frames 2 to 10
      bytes({'F', 1, 3, 5, 0xd8, 0x04, 0}) +               // move to (-3, 300)
      bytes({'I', 18}) +                                   // frames 12 to 29
      bytes({'F', 1, 1, bw::Input::D, 1, bw::Input::D}) +  // release D, D not held
      bytes({'H', 30, 30, 0, 0, 0, 0, 0, 0, 0}) + bytes({'E', 30, 7, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(bwtest::readFile("r.bwr"), expected);
}

TEST(ReplayWriter, AFileThatCannotBeCreatedIsRefusedAndLogged) {
  bwtest::ScopedLog log;
  bw::ReplayWriter writer;
  EXPECT_EQ(writer.open("no-such-folder/r.bwr", {"1.0.0", 0}), -1);
  EXPECT_FALSE(writer.isOpen());
  EXPECT_EQ(writer.writeFrame(bw::InputFrame()), -1);
  EXPECT_EQ(bwtest::logMessages(),
            (std::vector<std::string>{
                "Replay: cannot create no-such-folder/r.bwr: No such file or directory"}));
}

TEST(ReplayWriter, AFullDiskIsReportedWithItsReason) {
  bwtest::ScopedLog log;
  bw::ReplayWriter writer;
  ASSERT_EQ(writer.open("/dev/full", {"1.0.0", 0}), -1);
  EXPECT_EQ(bwtest::logMessages(),
            (std::vector<std::string>{"Replay: cannot write /dev/full: No space left on device"}));
}
