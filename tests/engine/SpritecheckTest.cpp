// The spritecheck tool, run as a program on files in a temporary folder.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LogManager.h"
#include "TestObjects.h"

extern char **environ;

namespace {

struct ToolRun {
  // The tool's exit code, or -1 when it could not be spawned or did not exit normally, for example
  // when a signal ended it.
  int status;
  std::string output;
};

/// Runs spritecheck with the arguments in the working folder; no shell is involved.
ToolRun spritecheck(std::vector<std::string> args) {
  // By convention the first argument is the program's own path. The vector was passed by value, so
  // the caller's list is untouched.
  args.insert(args.begin(), BW_SPRITECHECK);
  std::vector<char *> argv;
  // These pointers lead into the strings of args, so args must not change until the spawn is done.
  // The null pointer added afterwards marks the end of the list.
  for (std::string &arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only descriptor 1 is redirected, so the output holds what the tool wrote to standard output
  // and not its standard error. The relative path puts the file in the working folder.
  posix_spawn_file_actions_addopen(&actions, 1, "spritecheck.out", O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = 0;
  ToolRun run{-1, ""};
  if (posix_spawn(&pid, BW_SPRITECHECK, &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    // The output file is complete only once the tool has ended, so the wait has to come before the
    // read.
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  run.output = bwtest::readFile("spritecheck.out");
  std::filesystem::remove("spritecheck.out");
  return run;
}

bool contains(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

void writeFile(const std::string &path, const std::string &text) {
  // Binary mode writes the bytes unchanged. The temporary stream closes at the end of the
  // statement, so the file is complete before a tool run reads it.
  std::ofstream(path, std::ios::binary) << text;
}

// Two frames of 3 x 2 cells. The second has blanks at the edges of a row and a row of slash, bar
// and backslash, which must come through unaltered.
const char *const GOOD =
    "frames 2\nwidth 3\nheight 2\ncolor red\nabc\ndef\nend\n x \n/|\\\nend\neof\n";
// Ends after the width, so both the height and the colour are reported as unreadable.
const char *const BAD = "frames 1\nwidth 3\n";

}  // namespace

TEST(Spritecheck, ShowsAGoodFileFrameByFrameAndLeavesNoLog) {
  bwtest::ScratchFolder dir;
  writeFile("good sprite.txt", GOOD);

  const ToolRun run = spritecheck({"--plain", "good sprite.txt"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(contains(run.output, "sprite.txt sprite file.")) << run.output;
  EXPECT_TRUE(contains(run.output, "2 frames, 3 x 2, colour red")) << run.output;
  EXPECT_TRUE(contains(run.output, "|abc|\n  |def|\n")) << run.output;
  EXPECT_TRUE(contains(run.output, "| x |\n  |/|\\|\n")) << run.output;
  EXPECT_FALSE(std::filesystem::exists(bw::LOGFILE_NAME));
}

TEST(Spritecheck, ColoursEachFrameInTheSpritesColour) {
  bwtest::ScratchFolder dir;
  writeFile("good.txt", GOOD);
  const ToolRun run = spritecheck({"good.txt"});
  EXPECT_EQ(run.status, 0);
  // In terminal escape sequences 1;31 selects bold red and 0 resets it, so the colour must not run
  // on past the row.
  EXPECT_TRUE(contains(run.output, "\033[1;31mabc\033[0m")) << run.output;
}

TEST(Spritecheck, ABadFileFailsWithTheLoadersMessages) {
  bwtest::ScratchFolder dir;
  writeFile("good.txt", GOOD);
  writeFile("bad.txt", BAD);

  // After "--" a name with a leading dash counts as a file, not an option. The good file is still
  // shown, and the failing ones turn the status to 1.
  const ToolRun run = spritecheck({"--plain", "good.txt", "bad.txt", "--", "-missing.txt"});
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_TRUE(contains(run.output, "2 frames, 3 x 2, colour red")) << run.output;
  EXPECT_TRUE(contains(run.output, "Sprite file doesn't have a height\n")) << run.output;
  EXPECT_TRUE(contains(run.output, "Unable to read color from sprite file\n")) << run.output;
  EXPECT_TRUE(contains(run.output, "Failed to load sprite because of messed up headers.\n"))
      << run.output;
  EXPECT_TRUE(contains(run.output, "-missing.txt sprite file.\n")) << run.output;
  EXPECT_FALSE(std::filesystem::exists(bw::LOGFILE_NAME));
}

TEST(Spritecheck, KeepsTheLogInTheWorkingFolderWhenAsked) {
  bwtest::ScratchFolder dir;
  writeFile("bad.txt", BAD);
  const ToolRun run = spritecheck({"--log", "bad.txt"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(contains(bwtest::readFile(bw::LOGFILE_NAME),
                       "Failed to load sprite because of messed up headers.\n"));
}

TEST(Spritecheck, WithoutFilesOrWithAnUnknownOptionItIsAUsageError) {
  bwtest::ScratchFolder dir;
  // Status 2 keeps a wrong call apart from status 1, which means that a file failed.
  EXPECT_EQ(spritecheck({}).status, 2);
  EXPECT_EQ(spritecheck({"--colour"}).status, 2);
  EXPECT_FALSE(std::filesystem::exists(bw::LOGFILE_NAME));
}

TEST(Spritecheck, ShowsControlCharactersEscaped) {
  bwtest::ScratchFolder dir;
  // A cell and a wrong end line that would retitle the terminal and ring its bell.
  writeFile("cells.txt", "frames 1\nwidth 3\nheight 1\ncolor red\na\033b\nend\neof\n");
  // An octal escape takes at most three digits, so "\033]" is the escape character followed by a
  // bracket. Here it stands both in the file's name and in the line where "end" belongs.
  writeFile("title\033.txt", "frames 1\nwidth 3\nheight 1\ncolor red\nabc\n\033]0;x\007\neof\n");

  const ToolRun run = spritecheck({"--plain", "cells.txt", "title\033.txt"});
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_EQ(run.output.find_first_of("\033\007"), std::string::npos) << run.output;
  // Inside a frame the control character becomes a single '?', which keeps the row three cells
  // wide, and a note gives its code. Names and messages have no width to keep and show the code in
  // place.
  EXPECT_TRUE(contains(run.output, "|a?b|\n  +---+\n  note: '?' stands for \\x1b\n")) << run.output;
  EXPECT_TRUE(contains(run.output, "== title\\x1b.txt ==")) << run.output;
  EXPECT_TRUE(contains(run.output, "Instead had: '\\x1b]0;x\\x07'")) << run.output;
}
