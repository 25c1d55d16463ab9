// The sprite file loader, driven through ResourceManager::loadSprite on real files in a
// temporary folder, with the log it writes.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Frame.h"
#include "GraphicsManager.h"
#include "ResourceManager.h"
#include "Sprite.h"
#include "TestObjects.h"

using Lines = std::vector<std::string>;

namespace {

// The manager is one instance shared by all tests, so each test pairs startUp with shutDown. A
// sprite left over from the case before would be found under "s" where a refused file must leave
// none.
bw::ResourceManager &resources() { return bw::ResourceManager::getInstance(); }

void writeFile(const std::string &path, const std::string &text) {
  // Binary mode keeps the line ends exactly as given, which the CR LF cases depend on. Opening
  // empties an older file, and the stream closes on return, so the loader sees the whole text.
  std::ofstream out(path, std::ios::binary);
  out << text;
}

/// A sprite as text: "colour WxH:" and each frame's cells, frames separated by '|'. A frame
/// whose size differs from the sprite's shows its own as "(WxH)".
std::string describe(const bw::Sprite *sprite) {
  // A refused file leaves no sprite to look at, so this comes before anything is read from it.
  if (sprite == nullptr) return "null";
  // Indexed by the colour's numeric value, so the order here must match bw::Color.
  static const char *const names[] = {"black", "red",     "green", "yellow",
                                      "blue",  "magenta", "cyan",  "white"};
  std::string text = std::string(names[sprite->getColor()]) + " " +
                     std::to_string(sprite->getWidth()) + "x" +
                     std::to_string(sprite->getHeight()) + ":";
  // The first frame follows a space and later ones a '|', so a sprite without frames ends at the
  // colon, as in "red 5x2:". A '|' can also be a cell: the rows " x " and "/|\" give " x /|\".
  for (int i = 0; i < sprite->getFrameCount(); i++) {
    const bw::Frame frame = sprite->getFrame(i);
    text += (i == 0 ? " " : "|") + frame.getString();
    if (frame.getWidth() != sprite->getWidth() || frame.getHeight() != sprite->getHeight())
      text +=
          "(" + std::to_string(frame.getWidth()) + "x" + std::to_string(frame.getHeight()) + ")";
  }
  return text;
}

// One file's text with the sprite and the messages it must lead to.
struct LoadCase {
  const char *name;
  std::string text;
  /// The loaded sprite as described above, or "null" when the load fails.
  std::string sprite;
  /// The loader's messages after its "Reading in" line (and, for a failure, before the
  /// resource manager's own).
  Lines messages;
};

// The verdict comes after all four headers have been tried. An empty file therefore logs a line
// for each missing header and then this one.
const std::string HEADERS_FAILED = "Failed to load sprite because of messed up headers.";

const std::vector<LoadCase> LOAD_CASES = {
    {"two frames",
     "frames 2\nwidth 3\nheight 2\ncolor green\nabc\ndef\nend\n x \n/|\\\nend\neof\n",
     "green 3x2: abcdef| x /|\\",
     {}},
    {"no frames", "frames 0\nwidth 5\nheight 2\ncolor red\neof\n", "red 5x2:", {}},
    {"two spaces before the number",
     "frames  1\nwidth 2\nheight 1\ncolor red\nab\nend\neof\n",
     "red 2x1: ab",
     {}},
    {"blanks before each tag",
     "  frames 2\n\twidth 3\n height 1\n  color green\nabc\nend\ndef\nend\neof\n",
     "green 3x1: abc|def",
     {}},
    {"no separator reads no digits",
     "frames1\nwidth 2\nheight 1\ncolor red\neof\n",
     "red 2x1:",
     {}},
    {"a line that ends at its tag reads 0",
     "frames\nwidth 2\nheight 1\ncolor red\neof\n",
     "red 2x1:",
     {}},
    {"a word after the number",
     "frames 1 frame\nwidth 2\nheight 1\ncolor red\nab\nend\neof\n",
     "red 2x1: ab",
     {}},
    {"a capital colour name is white",
     "frames 0\nwidth 1\nheight 1\ncolor Red\neof\n",
     "white 1x1:",
     {}},
    {"a colour name with a trailing blank is white",
     "frames 0\nwidth 1\nheight 1\ncolor red \neof\n",
     "white 1x1:",
     {}},
    {"CR LF line ends",
     "frames 1\r\nwidth 2\r\nheight 1\r\ncolor red\r\nab\r\nend\r\neof\r\n",
     "red 2x1: ab",
     {}},
    {"rows shorter and longer than the width are joined as read",
     "frames 1\nwidth 3\nheight 2\ncolor red\na\nbcdef\nend\neof\n",
     "red 3x2: abcdef",
     {}},
    {"eof without a final line feed",
     "frames 1\nwidth 1\nheight 1\ncolor red\na\nend\neof",
     "red 1x1: a",
     {}},
    {"lines after eof are ignored",
     "frames 0\nwidth 1\nheight 1\ncolor red\neof\ngarbage\nend\n",
     "red 1x1:",
     {}},
    {"the largest width and height with no frames",
     "frames 0\nwidth 4096\nheight 4096\ncolor red\neof\n",
     "red 4096x4096:",
     {}},

    {"no colour after the separator",
     "frames 0\nwidth 1\nheight 1\ncolor \neof\n",
     "null",
     {HEADERS_FAILED}},
    {"a colour line that ends at its tag",
     "frames 0\nwidth 1\nheight 1\ncolor\neof\n",
     "null",
     {HEADERS_FAILED}},
    {"frame count -1", "frames -1\nwidth 1\nheight 1\ncolor red\neof\n", "null", {HEADERS_FAILED}},
    {"frame count below -1",
     "frames -2\nwidth 1\nheight 1\ncolor red\neof\n",
     "null",
     {HEADERS_FAILED}},
    {"width -1", "frames 0\nwidth -1\nheight 1\ncolor red\neof\n", "null", {HEADERS_FAILED}},
    {"width -3", "frames 0\nwidth -3\nheight 1\ncolor red\neof\n", "null", {HEADERS_FAILED}},
    {"height -5", "frames 0\nwidth 1\nheight -5\ncolor red\neof\n", "null", {HEADERS_FAILED}},
    {"width just too large",
     "frames 0\nwidth 4097\nheight 1\ncolor red\neof\n",
     "null",
     {HEADERS_FAILED}},
    {"height just too large",
     "frames 0\nwidth 1\nheight 4097\ncolor red\neof\n",
     "null",
     {HEADERS_FAILED}},
    {"a width and height beyond int",
     "frames 0\nwidth 2000000000\nheight 99999999999\ncolor red\neof\n",
     "null",
     {HEADERS_FAILED}},
    {"a frame count far beyond the file",
     "frames 2000000000\nwidth 1\nheight 1\ncolor red\na\nend\neof\n",
     "null",
     {"Failure to load sprite! Didn't have 'end' line at frame end. Instead had: ''"}},
    {"a frame count beyond int",
     "frames 99999999999999999999\nwidth 1\nheight 1\ncolor red\neof\n",
     "null",
     {"Failure to load sprite! Didn't have 'end' line at frame end. Instead had: ''"}},
    {"headers out of order",
     "width 1\nframes 0\nheight 1\ncolor red\neof\n",
     "null",
     {"Sprite file doesn't have a frames", "Sprite file doesn't have a width", HEADERS_FAILED}},
    {"empty file",
     "",
     "null",
     {"Sprite file doesn't have a frames", "Unable to read width from sprite file",
      "Unable to read height from sprite file", "Unable to read color from sprite file",
      HEADERS_FAILED}},
    {"end of file inside the rows",
     "frames 1\nwidth 1\nheight 4\ncolor red\na\nb\n",
     "null",
     {"Reached end of sprite file s.txt when reading in frame 0, line 3"}},
    {"a large height runs into the end of the file",
     "frames 1\nwidth 1\nheight 4096\ncolor red\na\nend\neof\n",
     "null",
     {"Reached end of sprite file s.txt when reading in frame 0, line 4"}},
    {"end of file right after the rows",
     "frames 1\nwidth 1\nheight 2\ncolor red\na\nb",
     "null",
     {"Reached end of sprite file s.txt after frame 0"}},
    {"no end line",
     "frames 1\nwidth 1\nheight 1\ncolor red\na\neof\n",
     "null",
     {"Failure to load sprite! Didn't have 'end' line at frame end. Instead had: 'eof'"}},
    {"an end line with a trailing blank",
     "frames 1\nwidth 1\nheight 1\ncolor red\na\nend \neof\n",
     "null",
     {"Failure to load sprite! Didn't have 'end' line at frame end. Instead had: 'end '"}},
    {"the file ends after the last end line",
     "frames 1\nwidth 1\nheight 1\ncolor red\na\nend\n",
     "null",
     {"Failure to load sprite! Didn't have 'eof'"}},
    {"the last end line has no line feed",
     "frames 1\nwidth 1\nheight 1\ncolor red\na\nend",
     "null",
     {"Failure to load file! No end of sprite token!"}},
    {"the file ends in the second of two frames",
     "frames 2\nwidth 1\nheight 1\ncolor red\na\nend\n",
     "null",
     {"Reached end of sprite file s.txt after frame 1"}},
};

/// Loads s.txt as "s" and expects the sprite described as `sprite` ("null" for none) and
/// the loader's `messages` between the usual log lines; returns the load's result.
int loadAndExpect(const std::string &sprite, const Lines &messages) {
  // Needs a log begun before startUp, and s.txt already in place.
  const int result = resources().loadSprite("s.txt", "s");
  // The startup line belongs to the expected log because the whole log is compared, so a missing,
  // extra or misplaced line fails the case.
  Lines expected = {"Resource manager starting up!", "Reading in s.txt sprite file."};
  expected.insert(expected.end(), messages.begin(), messages.end());
  // The manager adds its own line after the loader's, and only when the load fails.
  if (sprite == "null") expected.push_back("ResourceManager unable to load sprite!");
  EXPECT_EQ(bwtest::logMessages(), expected);
  EXPECT_EQ(result, sprite == "null" ? -1 : 0);
  // Looked up by label rather than taken from the load, which also shows that a refused file
  // registers nothing.
  EXPECT_EQ(describe(resources().getSprite("s")), sprite);
  return result;
}

}  // namespace

TEST(SpriteFile, LoadsOrRefusesEachCaseWithItsMessagesInOrder) {
  for (const LoadCase &c : LOAD_CASES) {
    SCOPED_TRACE(c.name);
    // Begun before startUp, whose message loadAndExpect counts on, and made anew for each case so
    // that the messages of earlier cases do not mix in.
    bwtest::ScopedLog log;
    resources().startUp();
    writeFile("s.txt", c.text);

    const int result = loadAndExpect(c.sprite, c.messages);
    // After a refused load there is no sprite to ask for its label.
    if (result == 0) {
      EXPECT_EQ(resources().getSprite("s")->getLabel(), "s");
    }
    // Drops this case's sprite, so that the next case can use the label "s" again.
    resources().shutDown();
  }
}

namespace {

// Headers for a single frame of one cell; a case adds the row, the end line and the eof line, or
// whatever it puts in their place.
const std::string HEADERS = "frames 1\nwidth 1\nheight 1\ncolor red\n";
// A line of 8192 characters is still accepted and one of 8193 is not.
const std::string LINE_TOO_LONG = "Sprite file has a line longer than 8192 characters!";

// Unlike LoadCase, this holds a function instead of a text, so that a case can put something other
// than a regular file at the path.
struct HostileCase {
  const char *name;
  /// Makes the file (or what stands in its place) at the path.
  std::function<void(const std::string &path)> make;
  std::string sprite;
  /// The messages after "Reading in s.txt sprite file.", before the resource manager's own.
  Lines messages;
};

// The text is captured by value, because the string passed in is gone by the time the test calls
// the function.
std::function<void(const std::string &)> withText(const std::string &text) {
  return [text](const std::string &path) { writeFile(path, text); };
}

// The carriage return is counted before it is taken off, so 8192 characters and a CR make 8193 and
// are refused. A line that is too long stops the load at once: the megabyte without a line feed
// fails on its first line, with no message about headers. The row of 8192 in a sprite 4096 wide is
// kept whole, and its frame still reports the size 4096x1. A wrong end line of 100 characters is
// quoted as its first 60 and three dots.
const std::vector<HostileCase> HOSTILE_CASES = {
    // Opening a FIFO would wait for a writer forever; a device may never end.
    {"a FIFO",
     [](const std::string &path) { mkfifo(path.c_str(), 0600); },
     "null",
     {"Sprite file s.txt is not a regular file!"}},
    {"a link to /dev/zero",
     [](const std::string &path) { std::filesystem::create_symlink("/dev/zero", path); },
     "null",
     {"Sprite file s.txt is not a regular file!"}},
    {"a folder",
     [](const std::string &path) { std::filesystem::create_directory(path); },
     "null",
     {"Sprite file s.txt is not a regular file!"}},
    {"a row of the longest length loads",
     withText("frames 1\nwidth 4096\nheight 1\ncolor red\n" + std::string(8192, 'x') +
              "\nend\neof\n"),
     "red 4096x1: " + std::string(8192, 'x'),
     {}},
    {"a row one character longer",
     withText(HEADERS + std::string(8193, 'x') + "\nend\neof\n"),
     "null",
     {LINE_TOO_LONG}},
    {"a carriage return counts towards the length",
     withText(HEADERS + std::string(8192, 'x') + "\r\nend\neof\n"),
     "null",
     {LINE_TOO_LONG}},
    {"a megabyte without a line feed",
     withText(std::string(1 << 20, 'x')),
     "null",
     {LINE_TOO_LONG}},
    {"a long end line",
     withText(HEADERS + "a\n" + std::string(9000, 'e') + "\neof\n"),
     "null",
     {LINE_TOO_LONG}},
    {"a long last line",
     withText(HEADERS + "a\nend\n" + std::string(9000, 'e')),
     "null",
     {LINE_TOO_LONG}},
    {"a wrong end line is quoted shortened",
     withText(HEADERS + "a\n" + std::string(100, 'y') + "\neof\n"),
     "null",
     {"Failure to load sprite! Didn't have 'end' line at frame end. Instead had: '" +
      std::string(60, 'y') + "...'"}},
    // Twenty million frames declared, then a megabyte of empty lines: the first frame fails
    // before anything is set aside for the others.
    {"twenty million empty frames declared",
     withText("frames 20000000\nwidth 0\nheight 0\ncolor red\n" + std::string(1 << 20, '\n')),
     "null",
     {"Failure to load sprite! Didn't have 'end' line at frame end. Instead had: ''"}},
    {"twenty million frames declared, a hundred thousand there",
     [](const std::string &path) {
       // With height 0 a frame has no rows and consists of its end line alone. Frames 0 to 99999
       // therefore load, and frame 100000 finds 'eof' where its end line should be.
       std::string text = "frames 20000000\nwidth 0\nheight 0\ncolor red\n";
       for (int i = 0; i < 100000; i++) text += "end\n";
       writeFile(path, text + "eof\n");
     },
     "null",
     {"Failure to load sprite! Didn't have 'end' line at frame end. Instead had: 'eof'"}},
};

}  // namespace

TEST(SpriteFile, HostileFilesAreRefusedWithTheirMessages) {
  for (const HostileCase &c : HOSTILE_CASES) {
    SCOPED_TRACE(c.name);
    bwtest::ScopedLog log;
    resources().startUp();
    // Depending on the case, this makes a FIFO, a link, a folder or a plain file under the name
    // that loadAndExpect loads.
    c.make("s.txt");

    // The result needs no further look, since the helper has already compared it with the expected
    // sprite.
    loadAndExpect(c.sprite, c.messages);
    resources().shutDown();
  }
}

TEST(SpriteFile, ColourNamesGiveTheEngineColours) {
  // The last entry is no engine colour: an unknown name loads as white instead of failing.
  const std::vector<std::pair<std::string, bw::Color>> names = {
      {"black", bw::BLACK},   {"red", bw::RED},     {"green", bw::GREEN},
      {"yellow", bw::YELLOW}, {"blue", bw::BLUE},   {"magenta", bw::MAGENTA},
      {"cyan", bw::CYAN},     {"white", bw::WHITE}, {"purple", bw::WHITE}};
  bwtest::ScopedLog log;
  resources().startUp();
  for (const auto &[name, color] : names) {
    // With no frames declared, the headers and the eof line make a complete file, so nothing but
    // the colour varies.
    writeFile(name + ".txt", "frames 0\nwidth 1\nheight 1\ncolor " + name + "\neof\n");
    // Asserted, because the next line reads through the sprite pointer, which is null after a
    // failed load.
    ASSERT_EQ(resources().loadSprite(name + ".txt", name), 0) << name;
    EXPECT_EQ(resources().getSprite(name)->getColor(), color) << name;
  }
  resources().shutDown();
}

TEST(SpriteFile, CRLFAndLFFilesReadTheSame) {
  const std::string lf = "frames 2\nwidth 2\nheight 2\ncolor cyan\nab\ncd\nend\nef\ngh\nend\neof\n";
  std::string crlf;
  // Derives the second file from the first, so that the two differ in nothing but their line ends.
  for (char ch : lf) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  bwtest::ScopedLog log;
  resources().startUp();
  writeFile("lf.txt", lf);
  writeFile("crlf.txt", crlf);
  ASSERT_EQ(resources().loadSprite("lf.txt", "lf"), 0);
  ASSERT_EQ(resources().loadSprite("crlf.txt", "crlf"), 0);
  // Equality alone would also hold if both came out equally wrong, so the next line pins the
  // actual content.
  EXPECT_EQ(describe(resources().getSprite("crlf")), describe(resources().getSprite("lf")));
  EXPECT_EQ(describe(resources().getSprite("lf")), "cyan 2x2: abcd|efgh");
  resources().shutDown();
}

TEST(SpriteFile, AMissingFileLogsOnlyItsReadingLine) {
  bwtest::ScopedLog log;
  resources().startUp();
  // Neither the folder nor the file exists. Unlike a FIFO or a folder at the path, this gives no
  // message from the loader about the kind of file; only the manager's failure line follows.
  EXPECT_EQ(resources().loadSprite("nowhere/none.txt", "none"), -1);
  EXPECT_EQ(bwtest::logMessages(),
            (Lines{"Resource manager starting up!", "Reading in nowhere/none.txt sprite file.",
                   "ResourceManager unable to load sprite!"}));
  resources().shutDown();
}

TEST(SpriteFile, EveryGameSpriteLoadsWithWholeFrames) {
  std::vector<std::filesystem::path> files;
  // BW_SOURCE_DIR is a string literal joined to "/sprites" at compile time. The iterator does not
  // go into subfolders, so file names are unique and can serve as labels.
  for (const auto &entry : std::filesystem::directory_iterator(BW_SOURCE_DIR "/sprites"))
    if (entry.is_regular_file() && entry.path().extension() == ".txt")
      files.push_back(entry.path());
  // A directory is listed in no particular order; sorting makes every run load the files in the
  // same order and stop at the same first failure.
  std::sort(files.begin(), files.end());
  // The game reads 26 distinct files (three sprite sets share the Pirate1 files).
  EXPECT_GE(files.size(), 26u);

  bwtest::ScopedLog log;
  resources().startUp();
  for (const std::filesystem::path &file : files) {
    SCOPED_TRACE(file.filename().string());
    const std::string label = file.filename().string();
    ASSERT_EQ(resources().loadSprite(file.string(), label), 0);
    const bw::Sprite *sprite = resources().getSprite(label);
    // Without this, a sprite with no frames would skip the loop below and pass unchecked.
    EXPECT_GT(sprite->getFrameCount(), 0);
    // The loader joins rows of any length as read, so a short or long row does not fail the load.
    // Only the cell count shows it: a 3x2 sprite needs exactly 6 cells in each frame.
    for (int i = 0; i < sprite->getFrameCount(); i++)
      EXPECT_EQ(sprite->getFrame(i).getString().size(),
                static_cast<std::size_t>(sprite->getWidth() * sprite->getHeight()))
          << "frame " << i;
  }
  resources().shutDown();
}
