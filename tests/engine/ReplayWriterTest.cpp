#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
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
  frames[29].addCloseRequest();
  bwtest::writeReplay("r.bwr", frames, {"1.0.0", 0x0102030405060708});

  const std::string expected =
      "BWRP" + bytes({1, 5}) + "1.0.0" + bytes({8, 7, 6, 5, 4, 3, 2, 1}) +
      bytes({'F', 1, 0, bw::Input::D, 1, bw::Input::D}) +     // press D, D now held
      bytes({'I', 9}) +                                       // frames 2 to 10
      bytes({'F', 1, 3, 5, 0xd8, 0x04, 0}) +                  // move to (-3, 300)
      bytes({'I', 18}) +                                      // frames 12 to 29
      bytes({'F', 2, 1, bw::Input::D, 4, 1, bw::Input::D}) +  // release D, close; D not held
      bytes({'H', 30, 30, 0, 0, 0, 0, 0, 0, 0}) + bytes({'E', 30, 7, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(bwtest::readFile("r.bwr"), expected);
}

TEST(ReplayWriter, APathThatIsNoRegularFileIsRefusedAtOnceAndLogged) {
  bwtest::ScopedLog log;
  std::filesystem::create_directory("folder.bwr");
  // Nobody reads the first pipe: opening it for writing as a file would wait forever. The
  // second has a reader, so it opens at once, and is still no file.
  ASSERT_EQ(mkfifo("pipe.bwr", 0600), 0);
  ASSERT_EQ(mkfifo("read-pipe.bwr", 0600), 0);
  const int reader = ::open("read-pipe.bwr", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"no-such-folder/r.bwr", "No such file or directory"},
      {"folder.bwr", "Is a directory"},
      {"pipe.bwr", "not a regular file"},
      {"read-pipe.bwr", "not a regular file"},
      {"/dev/null", "not a regular file"},
  };
  std::vector<std::string> expected_log;
  for (const auto &[path, reason] : cases) {
    SCOPED_TRACE(path);
    bw::ReplayWriter writer;
    EXPECT_EQ(writer.open(path, {"1.0.0", 0}), -1);
    EXPECT_FALSE(writer.isOpen());
    EXPECT_EQ(writer.writeFrame(bw::InputFrame()), -1);
    expected_log.push_back("Replay: cannot create " + path + ": " + reason);
  }
  close(reader);
  EXPECT_EQ(bwtest::logMessages(), expected_log);
  EXPECT_TRUE(std::filesystem::is_fifo("pipe.bwr")) << "a refused path is left as it was";
}

TEST(ReplayWriter, AFullDiskIsReportedWithItsReason) {
  bwtest::ScopedLog log;
  // A limit of 100 bytes a file stands for a full disk: the header fits, 30 key presses and
  // their hash do not.
  struct rlimit old_limit {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  const struct rlimit limit = {100, old_limit.rlim_max};
  void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  bw::ReplayWriter writer;
  const int opened = writer.open("r.bwr", {"1.0.0", 0});
  for (int i = 0; i < 30; i++) writer.writeFrame(bwtest::pressing(bw::Input::A));
  const int hashed = writer.writeHash(30, 0);
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(hashed, -1);
  EXPECT_EQ(bwtest::logMessages(),
            (std::vector<std::string>{"Replay: cannot write r.bwr: File too large"}));
}
