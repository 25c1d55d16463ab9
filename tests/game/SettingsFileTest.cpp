/*
 * Checks how settings text becomes a Settings value and how that value goes back to disk. The
 * parse tests hand TOML text straight to SettingsFile::parse with a fresh Settings and an empty
 * problem list, so they touch no file. The file tests work on a SettingsFile in a scratch folder
 * and read before they write, since the outcome of the read governs the write: unchanged settings
 * write nothing, and a faulty file blocks writing. The last test leaves files aside and changes
 * single keys through setKey, which also refuses clashes and reserved keys.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LogManager.h"
#include "ScratchFolder.h"
#include "SettingsFile.h"

namespace {

using bw::Input::Key;

// Text that must parse without a problem, with the whole Settings it must give, so a value changed
// by mistake fails the comparison too.
struct GoodFile {
  const char *name;
  const char *text;
  Settings expected;
};

// Builds an expected value as the usual settings plus a few differences. The lambdas in the table
// capture nothing, so they convert to this plain function pointer.
Settings with(void (*change)(Settings &)) {
  Settings settings;
  change(settings);
  return settings;
}

// Text whose first problem must be on the given line, counted from 1. The reason needs to be only
// a part of the reported one, so the table can leave out the tail of a long message.
struct BadFile {
  const char *name;
  const char *text;
  int line;
  const char *reason;
};

// Binary mode keeps line ends as given, so a later byte-for-byte comparison holds on every
// platform. The temporary stream closes at the end of the statement, which puts the text on disk
// before anyone reads it.
void writeText(const std::filesystem::path &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

TEST(SettingsFile, GoodFilesSetWhatTheyNameAndLeaveTheRestAsUsual) {
  const GoodFile files[] = {
      {"empty", "", Settings()},
      {"a moved key", "[first_pirate]\nright = \"Num6\"\n",
       with([](Settings &s) { s.keys[0].right = Key::NUM6; })},
      {"keys swapped within a pirate", "[second_pirate]\nleft = \"L\"\nright = \"J\"\n",
       with([](Settings &s) {
         // Each key is the other action's usual one, so clashes have to be judged on the finished
         // set of keys; a check after each single change would refuse the first line.
         s.keys[1].left = Key::L;
         s.keys[1].right = Key::J;
       })},
      {"a key moved to the other pirate's freed key",
       "[first_pirate]\njump = \"I\"\n[second_pirate]\njump = \"Up\"\n", with([](Settings &s) {
         s.keys[0].jump = Key::I;
         s.keys[1].jump = Key::UP_ARROW;
       })},
      {"sound and screen",
       "[sound]\nmusic = 0\neffects = 100\nmute = true\n[screen]\nfullscreen = true\n"
       "pause_when_unfocused = true\n",
       with([](Settings &s) {
         // The text also sets effects to 100, which is the usual value, so no difference is listed
         // for it.
         s.music = 0;
         s.mute = true;
         s.fullscreen = true;
         s.pause_when_unfocused = true;
       })},
      {"comments and an inline table", "# mine\nsound = { effects = 40 } # quieter\n",
       with([](Settings &s) { s.effects = 40; })},
      {"a meeting server", "[network]\nserver = \"meet.example.org:1884:3479\"\n",
       with([](Settings &s) { s.server = "meet.example.org:1884:3479"; })},
  };
  for (const GoodFile &file : files) {
    SCOPED_TRACE(file.name);
    Settings settings;
    std::vector<SettingsProblem> problems;
    SettingsFile::parse(file.text, "settings.toml", settings, problems);
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems[0].reason);
    EXPECT_TRUE(settings == file.expected);
  }
}

TEST(SettingsFile, EachFaultNamesItsLineAndReasonAndKeepsTheUsualValue) {
  const BadFile files[] = {
      {"not TOML", "[sound]\nmusic = = 3\n", 2, "not TOML"},
      {"unknown table", "[sound]\nmute = false\n[colours]\nsea = 1\n", 3, "unknown name colours"},
      {"unknown name in a table", "[screen]\n\nvsync = true\n", 3, "unknown name screen.vsync"},
      {"a table that is a value", "sound = 3\n", 1, "sound must be a table"},
      {"volume as text", "[sound]\nmusic = \"loud\"\n", 2, "sound.music must be a whole number"},
      {"volume out of range", "[sound]\neffects = 101\n", 2, "sound.effects is 101, not from"},
      {"negative volume", "[sound]\nmusic = -1\n", 2, "sound.music is -1"},
      {"volume with a fraction", "[sound]\nmusic = 50.5\n", 2, "must be a whole number"},
      {"flag as a number", "[sound]\nmute = 1\n", 2, "sound.mute must be true or false"},
      {"key as a number", "[first_pirate]\njump = 5\n", 2, "first_pirate.jump must be a key name"},
      {"unknown key name", "[second_pirate]\n\nstab = \"Alt\"\n", 3, "unknown key \"Alt\""},
      {"key name in the wrong case", "[first_pirate]\njump = \"space\"\n", 2, "unknown key"},
      {"a reserved key", "[first_pirate]\nshoot = \"F1\"\n", 2, "F1 is kept for the game"},
      {"unknown action", "[first_pirate]\nduck = \"S\"\n", 2, "unknown name first_pirate.duck"},
      {"one key twice", "[first_pirate]\njump = \"K\"\nleft = \"K\"\n", 2,
       "K for the first pirate's jump is also the first pirate's left"},
      {"a key another pirate keeps", "[first_pirate]\nstab = \"O\"\n", 2,
       "O for the first pirate's stab is also the second pirate's stab"},
      {"a server as a number", "[network]\nserver = 7\n", 2,
       "network.server must be a server's name or address"},
      {"a server with a space", "[network]\nserver = \"meet example\"\n", 2,
       "network.server must be a server's name or address"},
      {"an empty server", "[network]\nserver = \"\"\n", 2, "network.server must be"},
      {"unknown name in the network", "[network]\nbroker = \"m\"\n", 2,
       "unknown name network.broker"},
  };
  for (const BadFile &file : files) {
    SCOPED_TRACE(file.name);
    Settings settings;
    std::vector<SettingsProblem> problems;
    SettingsFile::parse(file.text, "settings.toml", settings, problems);
    // Stops here on an empty list, since the lines below index its first entry.
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems[0].line, file.line);
    EXPECT_NE(problems[0].reason.find(file.reason), std::string::npos) << problems[0].reason;
    // A refused value must not leak into the settings: music = -1 still leaves 100, and a clashing
    // key leaves the whole usual key set.
    EXPECT_TRUE(settings.sameKeys(Settings()));
    EXPECT_EQ(settings.music, 100);
    EXPECT_EQ(settings.effects, 100);
    EXPECT_FALSE(settings.mute);
  }
}

TEST(SettingsFile, WhatAFaultyFileCouldGiveStandsBesideItsFaults) {
  Settings settings;
  std::vector<SettingsProblem> problems;
  SettingsFile::parse("[sound]\nmusic = 30\neffects = true\n[first_pirate]\nleft = \"Left\"\n",
                      "settings.toml", settings, problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].line, 3);
  EXPECT_EQ(settings.music, 30);
  EXPECT_EQ(settings.effects, 100);
  EXPECT_EQ(settings.keys[0].left, Key::LEFT_ARROW);
}

TEST(SettingsFile, WrittenSettingsReadBackTheSameAndNothingIsWrittenWithoutAChange) {
  bwtest::ScratchFolder scratch;
  bw::LogManager::getInstance().startUp();
  const std::filesystem::path path = scratch.path() / "config" / "brimwick" / "settings.toml";
  SettingsFile file(path.string());
  Settings settings;
  // The file does not exist yet; that counts as a successful read, not a fault.
  ASSERT_EQ(file.read(settings), 0);
  EXPECT_EQ(file.write(settings), 0);
  EXPECT_FALSE(std::filesystem::exists(path)) << "nothing changed, nothing written";

  settings.keys[1].shoot = Key::SLASH;
  settings.effects = 25;
  settings.fullscreen = true;
  // Neither config nor brimwick exists in the scratch folder, so the write has to create both
  // before the file.
  ASSERT_EQ(file.write(settings), 0);
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()),
                          std::filesystem::directory_iterator()),
            1)
      << "no temporary file is left";

  // A second object has seen nothing of the first one's state, so equality here can come only from
  // the file.
  SettingsFile again(path.string());
  Settings read;
  ASSERT_EQ(again.read(read), 0);
  EXPECT_TRUE(read == settings);
  bw::LogManager::getInstance().shutDown();
}

TEST(SettingsFile, AFaultyOrUnreadableFileIsNeverWrittenOver) {
  bwtest::ScratchFolder scratch;
  bw::LogManager::getInstance().startUp();
  // The log is read below while the log manager is still running, so its lines must reach the disk
  // at once.
  bw::LogManager::getInstance().setFlush(true);
  const std::filesystem::path path = scratch.path() / "settings.toml";
  const std::string corrupt = "[sound]\nmusic = 300\n";
  writeText(path, corrupt);
  SettingsFile file(path.string());
  Settings settings;
  EXPECT_EQ(file.read(settings), -1);
  ASSERT_EQ(file.getProblems().size(), 1u);
  // Without a difference the write would have nothing to do, and its refusal would prove little.
  settings.mute = true;
  EXPECT_EQ(file.write(settings), -1);
  EXPECT_EQ(bwtest::readFile(path), corrupt);
  const std::vector<std::string> log = bwtest::readLines("brimwick.log");
  bool named = false;
  for (const std::string &line : log) {
    named |= line.find(path.string() + ":2: sound.music is 300") != std::string::npos;
  }
  EXPECT_TRUE(named) << "the log names the file, the line and the reason";

  // Larger than it may be, and a folder where the file should be: refused unread.
  writeText(path, std::string(SettingsFile::MAX_SIZE + 1, '#'));
  // The text is one byte over the limit and all hash signs, a valid TOML comment, so its size is
  // the only ground for refusal.
  EXPECT_EQ(file.read(settings), -1);
  // The first entry must be about the size, so the second read may not leave the earlier music
  // problem at the front of the list.
  EXPECT_NE(file.getProblems()[0].reason.find("larger than"), std::string::npos);
  const std::filesystem::path folder = scratch.path() / "folder.toml";
  std::filesystem::create_directory(folder);
  SettingsFile not_a_file(folder.string());
  EXPECT_EQ(not_a_file.read(settings), -1);
  EXPECT_NE(not_a_file.getProblems()[0].reason.find("not a regular file"), std::string::npos);
  bw::LogManager::getInstance().shutDown();
}

// Pirates and actions are counted from 0 here, while the messages say first and second.
TEST(Settings, AKeyIsRefusedWhenTakenOrReservedAndAcceptedAgainForItsOwnAction) {
  struct Case {
    const char *name;
    int pirate;
    int action;
    Key key;
    const char *why;  // null when accepted
  };
  const Case cases[] = {
      {"a free key", 0, 2, Key::NUM6, nullptr},
      {"its own key again", 0, 0, Key::W, nullptr},
      {"the same pirate's other action", 0, 0, Key::A, "A is already the first pirate's left"},
      {"the other pirate's key", 1, 4, Key::R, "R is already the first pirate's shoot"},
      {"Escape", 1, 0, Key::ESCAPE, "kept for quitting"},
      {"Pause", 0, 1, Key::PAUSE, "kept for the pause"},
      {"F1", 0, 1, Key::F1, "kept for the pause"},
      {"F11", 0, 1, Key::F11, "kept for full screen"},
      {"no key", 0, 1, Key::UNDEFINED_KEY, "not a key"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh for each case, so a key accepted in one case cannot clash in the next.
    Settings settings;
    std::string why;
    const int result = settings.setKey(c.pirate, c.action, c.key, why);
    if (c.why == nullptr) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(settings.keys[c.pirate].at(c.action), c.key);
    } else {
      EXPECT_EQ(result, -1);
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
      // A refusal must leave every setting as it was, not just the key asked for.
      EXPECT_TRUE(settings == Settings());
    }
  }
}
