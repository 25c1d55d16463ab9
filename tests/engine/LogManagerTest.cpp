/*
 * Exercises the one shared log manager against real files: the stamp and character count of a
 * line, flushing, appending across runs, the sink, and what reaches standard error when the file
 * can't be opened or written. A typical test makes a scratch folder, starts the log, writes, shuts
 * it down and then reads the file back, because without flushing a line may stay in the buffer
 * until shut-down. The manager outlives each test, so a test that starts it must also stop it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "LogManager.h"
#include "TestObjects.h"

using bwtest::readFile;
using bwtest::readLines;
using Lines = std::vector<std::string>;

namespace {

bw::LogManager &logManager() { return bw::LogManager::getInstance(); }

}  // namespace

TEST(LogManager, IsNamedAndStartsStopped) {
  EXPECT_EQ(logManager().getType(), "LogManager");
  EXPECT_FALSE(logManager().isStarted());
}

TEST(LogManager, WritesATimeStampedLineAndCountsItsCharacters) {
  bwtest::ScratchFolder dir;
  ASSERT_EQ(logManager().startUp(), 0);
  EXPECT_TRUE(logManager().isStarted());

  // The message has 29 characters; 10 for the stamp "HH:MM:SS: " and 1 for the line feed bring the
  // count to 40.
  EXPECT_EQ(logManager().writeLog("Game Manager didn't start up!"), 40);
  EXPECT_EQ(
      logManager().writeLog("Trying to set Box's width to a negative number! (%d)", -3),
      10 + int(std::string("Trying to set Box's width to a negative number! (-3)").size()) + 1);
  EXPECT_EQ(logManager().writeLog("two\nlines"), 10 + 9 + 1);
  logManager().shutDown();

  const Lines lines = readLines(bw::LOGFILE_NAME);
  // Three calls give four lines: the line feed inside the third message splits it, and its second
  // half carries no stamp.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(
      std::regex_match(lines[0], std::regex(R"(\d\d:\d\d:\d\d: Game Manager didn't start up!)")))
      << lines[0];
  EXPECT_TRUE(std::regex_match(
      lines[1],
      std::regex(R"(\d\d:\d\d:\d\d: Trying to set Box's width to a negative number! \(-3\))")))
      << lines[1];
  EXPECT_TRUE(std::regex_match(lines[2], std::regex(R"(\d\d:\d\d:\d\d: two)"))) << lines[2];
  EXPECT_EQ(lines[3], "lines");

  const int hours = std::stoi(lines[0].substr(0, 2));
  const int minutes = std::stoi(lines[0].substr(3, 2));
  const int seconds = std::stoi(lines[0].substr(6, 2));
  EXPECT_LT(hours, 24);
  EXPECT_LT(minutes, 60);
  // Second 60 is allowed because the C library's seconds field can hold a leap second.
  EXPECT_LT(seconds, 61);
}

TEST(LogManager, AnEmptyMessageStillGetsItsStampAndLineFeed) {
  bwtest::ScratchFolder dir;
  ASSERT_EQ(logManager().startUp(), 0);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-zero-length"
  EXPECT_EQ(logManager().writeLog(""), 11);
#pragma GCC diagnostic pop
  logManager().shutDown();

  const std::string text = readFile(bw::LOGFILE_NAME);
  EXPECT_TRUE(std::regex_match(text, std::regex("\\d\\d:\\d\\d:\\d\\d: \n"))) << text;
}

TEST(LogManager, WithFlushOnTheLineIsInTheFileWhenWriteLogReturns) {
  bwtest::ScratchFolder dir;
  ASSERT_EQ(logManager().startUp(), 0);
  logManager().setFlush(true);

  logManager().writeLog("first");
  // The log is still open here, so this holds only if the line has already left the buffer.
  EXPECT_EQ(bwtest::logMessages(), (Lines{"first"}));
  logManager().writeLog("second");
  EXPECT_EQ(bwtest::logMessages(), (Lines{"first", "second"}));
  logManager().shutDown();
}

TEST(LogManager, FlushingSurvivesASecondStartUp) {
  bwtest::ScratchFolder dir;
  ASSERT_EQ(logManager().startUp(), 0);
  logManager().setFlush(true);
  ASSERT_EQ(logManager().startUp(), 0);  // as the game manager's start-up does

  // No setFlush call follows the second start-up, so the setting must have been kept.
  logManager().writeLog("after the second start-up");
  EXPECT_EQ(bwtest::logMessages(), (Lines{"after the second start-up"}));
  logManager().shutDown();
  EXPECT_EQ(bwtest::logMessages(), (Lines{"after the second start-up"}));
}

TEST(LogManager, EachRunAppendsAfterTheEarlierOnes) {
  bwtest::ScratchFolder dir;
  // The temporary stream closes at the end of this statement, so the old line is on disk before
  // the log opens the file.
  std::ofstream(bw::LOGFILE_NAME) << "00:00:00: from long ago\n";

  ASSERT_EQ(logManager().startUp(), 0);
  logManager().writeLog("first run");
  logManager().shutDown();
  ASSERT_EQ(logManager().startUp(), 0);
  logManager().writeLog("second run");
  logManager().shutDown();

  EXPECT_EQ(bwtest::logMessages(), (Lines{"from long ago", "first run", "second run"}));
}

TEST(LogManager, WritesNothingBeforeStartUpOrAfterShutDown) {
  bwtest::ScratchFolder dir;
  EXPECT_EQ(logManager().writeLog("too early"), -1);
  // A refused write must not create an empty file either.
  EXPECT_FALSE(std::filesystem::exists(bw::LOGFILE_NAME));

  ASSERT_EQ(logManager().startUp(), 0);
  logManager().writeLog("in time");
  logManager().shutDown();
  EXPECT_FALSE(logManager().isStarted());
  EXPECT_EQ(logManager().writeLog("too late"), -1);

  EXPECT_EQ(bwtest::logMessages(), (Lines{"in time"}));
}

TEST(LogManager, ASinkHearsEveryMessageWithoutItsStampWhetherOrNotTheLogIsStarted) {
  bwtest::ScratchFolder dir;
  Lines heard;
  // The sink refers to a local vector, so it must be taken off before the test returns; the shared
  // manager would otherwise call into a dead object.
  logManager().setSink([&heard](const std::string &message) { heard.push_back(message); });
  const std::string long_text(3000, 'x');

  // The return value speaks for the file alone: it is -1, although the sink does get the formatted
  // text.
  EXPECT_EQ(logManager().writeLog("before the log, %d", 1), -1);
  EXPECT_FALSE(std::filesystem::exists(bw::LOGFILE_NAME));
  ASSERT_EQ(logManager().startUp(), 0);
  logManager().writeLog("two\nlines");
  // The formatted result is itself 3000 characters long and must arrive uncut in both places.
  logManager().writeLog("%s", long_text.c_str());
  logManager().writeLog("%s", "");
  logManager().setSink(nullptr);
  logManager().writeLog("only in the file");
  logManager().shutDown();

  EXPECT_EQ(heard, (Lines{"before the log, 1", "two\nlines", long_text, ""}));
  EXPECT_EQ(bwtest::logMessages(), (Lines{"two", "lines", long_text, "", "only in the file"}));
}

TEST(LogManager, StartUpFailsWhenTheLogFileCannotBeOpenedAndSaysWhyOnce) {
  bwtest::ScratchFolder dir;
  // A folder with the log's name makes opening the log file fail.
  std::filesystem::create_directory(bw::LOGFILE_NAME);

  testing::internal::CaptureStderr();
  EXPECT_EQ(logManager().startUp(), -1);
  EXPECT_EQ(logManager().startUp(), -1);  // the program tries twice; one line is enough
  EXPECT_FALSE(logManager().isStarted());
  EXPECT_EQ(logManager().writeLog("lost"), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Cannot open log file brimwick.log: Is a directory\n");
}

TEST(LogManager, AFullDiskIsToldOnceOnStandardErrorAndWritingGoesOn) {
  bwtest::ScratchFolder dir;
  // On Linux /dev/full opens normally but fails each write for lack of space, so start-up succeeds
  // and the trouble shows only in writing.
  std::filesystem::create_symlink("/dev/full", bw::LOGFILE_NAME);
  const std::string warning =
      "Cannot write to log file brimwick.log: No space left on device. Log lines are being lost.\n";

  // Flushed line by line, the first line fails at once.
  testing::internal::CaptureStderr();
  ASSERT_EQ(logManager().startUp(), 0);
  logManager().setFlush(true);
  EXPECT_EQ(logManager().writeLog("first"), -1);
  EXPECT_EQ(logManager().writeLog("second"), -1);
  ASSERT_EQ(logManager().startUp(), 0);  // the program's second start-up: still told once
  EXPECT_EQ(logManager().writeLog("third"), -1);
  logManager().shutDown();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), warning);

  // Buffered, the loss shows when the buffer is flushed at shut-down; told once again,
  // since the log was shut down in between.
  testing::internal::CaptureStderr();
  ASSERT_EQ(logManager().startUp(), 0);
  logManager().setFlush(false);
  // The full 19 characters are reported although the line is lost later; the failure isn't known
  // before the buffer is flushed.
  EXPECT_EQ(logManager().writeLog("buffered"), 10 + 8 + 1);
  logManager().shutDown();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), warning);
}

TEST(LogManager, AWriteFailureIsToldEvenAfterTheLogFirstFailedToOpen) {
  bwtest::ScratchFolder dir;
  std::filesystem::create_directory(bw::LOGFILE_NAME);
  testing::internal::CaptureStderr();
  EXPECT_EQ(logManager().startUp(), -1);
  // The folder must go before a link can take its name. Having told of the failed open must not
  // use up the one warning about failed writes.
  std::filesystem::remove(bw::LOGFILE_NAME);
  std::filesystem::create_symlink("/dev/full", bw::LOGFILE_NAME);
  ASSERT_EQ(logManager().startUp(), 0);
  logManager().setFlush(true);
  EXPECT_EQ(logManager().writeLog("lost"), -1);
  logManager().shutDown();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Cannot open log file brimwick.log: Is a directory\n"
            "Cannot write to log file brimwick.log: No space left on device. Log lines are being "
            "lost.\n");
}
