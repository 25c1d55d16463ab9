#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ReplayReader.h"
#include "ReplayTestHelpers.h"
#include "TestObjects.h"

namespace {

// Appends value by value, so a 0 becomes a real byte of the string instead of ending it, and
// values above 127 such as 0x81 need no cast at the call.
std::string bytes(std::initializer_list<int> values) {
  std::string text;
  for (int value : values) text += static_cast<char>(value);
  return text;
}

void writeBytes(const std::string &path, const std::string &contents) {
  // Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
  // statement, before a reader opens the path.
  std::ofstream(path, std::ios::binary) << contents;
}

/// The 19-byte header of a replay of game version 1.0.0 with data hash 0.
std::string header() { return "BWRP" + bytes({1, 5}) + "1.0.0" + std::string(8, '\0'); }

/// A frame record with one key press.
std::string pressRecord(int key) { return bytes({'F', 1, 0, key, 0}); }

// Ten bytes: the tag (H between frames, E at the end), the number of frames so far and a zero hash
// of eight bytes. The count takes a single byte, so it must stay below 128.
std::string hashRecord(char tag, int frames) {
  return std::string(1, tag) + bytes({frames}) + std::string(8, '\0');
}

/// Frames of every kind of input, changing from frame to frame.
std::vector<bw::InputFrame> variedFrames(int count) {
  std::vector<bw::InputFrame> frames(count);
  for (int i = 0; i < count; i++) {
    bw::InputFrame &frame = frames[i];
    // The intervals differ so that the kinds of input meet in varying combinations; frame 0
    // satisfies every condition and carries them all. The remainder keeps the key within 0 to 66,
    // as the reader refuses 67.
    if (i % 7 == 0) frame.addEvent({bw::InputEvent::KEY_PRESS, i % 67, bw::Position()});
    if (i % 11 == 0) frame.addEvent({bw::InputEvent::KEY_RELEASE, -1, bw::Position()});
    if (i % 13 == 0) {
      // i % 4 - 1 runs from -1 to 2, staying below the button 3 that the reader refuses, and -i *
      // 1000 tries negative columns.
      frame.addEvent({bw::InputEvent::MOUSE_CLICK, i % 4 - 1, bw::Position(-i * 1000, i)});
    }
    // INT32_MIN is the lowest value a 32-bit row can have, so the reader's range check must still
    // let it through.
    if (i % 5 == 0) frame.addEvent({bw::InputEvent::MOUSE_MOVE, -1, bw::Position(i, INT32_MIN)});
    if (i % 17 == 0) frame.addCloseRequest();
    // Held keys change now and then and stay held in between.
    frame.setKeyHeld(static_cast<bw::Input::Key>((i / 9) % 67), true);
    frame.setKeyHeld(bw::Input::NUM0, i % 20 < 10);
    frame.setButtonHeld(bw::MOUSE_MIDDLE, i % 40 < 3);
  }
  return frames;
}

struct BadFile {
  const char *name;
  std::string contents;
  /// The header is refused by open; otherwise the records are read to this outcome.
  bool refused_at_open;
  // Not looked at when open refuses the file; those rows carry CORRUPT only to fill the field.
  bw::ReplayReader::Record outcome;
  /// The message after "r.bwr: ".
  std::string message;
};

}  // namespace

TEST(ReplayReader, ReadsBackEveryFrameAndHashTheWriterWroteFromTheFileOrItsBytes) {
  bwtest::ScopedLog log;
  // Three stretches of 30 frames and five more, which gives hashes after 30, 60 and 90 and the
  // closing one after 95.
  const std::vector<bw::InputFrame> frames = variedFrames(95);
  // This data hash has its top bit set, so reading it through a signed or narrower type would
  // show.
  bwtest::writeReplay("r.bwr", frames, {"2.3.4-beta", 0xfedcba9876543210});
  const std::string contents = bwtest::readFile("r.bwr");

  for (const bool from_file : {true, false}) {
    SCOPED_TRACE(from_file ? "from the file" : "from its bytes");
    bw::ReplayReader reader;
    const int opened =
        from_file
            ? reader.open("r.bwr")
            : reader.openBytes(std::vector<uint8_t>(contents.begin(), contents.end()), "r.bwr");
    ASSERT_EQ(opened, 0) << reader.getError();
    EXPECT_EQ(reader.getHeader().game_version, "2.3.4-beta");
    EXPECT_EQ(reader.getHeader().data_hash, 0xfedcba9876543210);
    std::vector<int64_t> hashes;
    for (size_t i = 0; i < frames.size(); i++) {
      SCOPED_TRACE("frame " + std::to_string(i));
      bw::ReplayReader::Record record = reader.next();
      // A hash stands between the frame it follows and the next one, so it is taken first and next
      // is called again for the frame. After 30 frames, for instance, the pass with i = 30 meets
      // the hash before frames[30].
      if (record == bw::ReplayReader::HASH) {
        // Relies on the helper storing the frame number as the hash; the closing record holds 7
        // instead.
        EXPECT_EQ(reader.getHash(), static_cast<uint64_t>(reader.getHashFrame()));
        hashes.push_back(reader.getHashFrame());
        record = reader.next();
      }
      ASSERT_EQ(record, bw::ReplayReader::FRAME) << reader.getError();
      EXPECT_TRUE(reader.getFrame() == frames[i]);
    }
    EXPECT_EQ(hashes, (std::vector<int64_t>{30, 60, 90}));
    ASSERT_EQ(reader.next(), bw::ReplayReader::END);
    EXPECT_EQ(reader.getHashFrame(), 95);
    EXPECT_EQ(reader.getHash(), 7u);
    // Once the closing record has been read, further calls keep answering END.
    EXPECT_EQ(reader.next(), bw::ReplayReader::END);
  }
}

TEST(ReplayReader, BadFilesAreRefusedWithTheByteAndTheReason) {
  using R = bw::ReplayReader;
  // One press and 28 idle frames make 29, in 19 + 5 + 2 = 26 bytes. In the row with no hash when
  // due, the next press takes bytes 26 to 30 as frame 30, so the hash is missed at byte 31.
  const std::string twenty_nine_frames = header() + pressRecord(1) + bytes({'I', 28});
  // Offsets count from the start of the file: with the header in bytes 0 to 18, a press record has
  // its tag at 19, event count at 20, kind at 21 and key at 22, where key 67 is refused. Numbers
  // hold seven bits a byte, lowest first, with the top bit meaning that more follows: 0x81, 0x02
  // is 1 + 2 * 128 = 257, while 0x81, 0 is overlong because 1 fits in one byte.
  const std::vector<BadFile> cases = {
      {"empty", "", true, R::CORRUPT, "byte 0: too short to be a replay file"},
      {"wrong magic", "BWRQ" + header().substr(4), true, R::CORRUPT, "byte 0: not a replay file"},
      {"newer format", "BWRP" + bytes({2}) + header().substr(5), true, R::CORRUPT,
       "byte 4: format version 2, but this program reads version 1"},
      {"overlong version", "BWRP" + bytes({1, 200}) + std::string(200, 'x'), true, R::CORRUPT,
       "byte 5: a game version of 200 characters"},
      {"unprintable version", "BWRP" + bytes({1, 2, 'a', 7}), true, R::CORRUPT,
       "byte 7: the game version is not printable text"},
      {"header cut", header().substr(0, 12), true, R::CORRUPT, "byte 12: the header stops short"},
      {"unknown record", header() + "Z", false, R::CORRUPT, "byte 19: an unknown record"},
      {"empty idle run", header() + bytes({'I', 0}), false, R::CORRUPT,
       "byte 19: an idle run of 0 frames"},
      {"idle run past a hash", header() + bytes({'I', 31}), false, R::CORRUPT,
       "byte 19: an idle run of 31 frames passes the state hash due after frame 30"},
      {"no hash when due", twenty_nine_frames + pressRecord(2) + pressRecord(3), false, R::CORRUPT,
       "byte 31: no state hash after frame 30"},
      {"hash not due", header() + pressRecord(1) + hashRecord('H', 1), false, R::CORRUPT,
       "byte 24: a state hash where none is due"},
      {"hash of another frame", header() + pressRecord(1) + hashRecord('E', 5), false, R::CORRUPT,
       "byte 24: a state hash for frame 5 after frame 1"},
      {"too many events", header() + bytes({'F', 0x81, 0x02}), false, R::CORRUPT,
       "byte 20: event count 257 out of range"},
      {"key out of range", header() + pressRecord(67), false, R::CORRUPT,
       "byte 22: key 67 out of range"},
      {"button out of range", header() + bytes({'F', 1, 2, 3, 0, 0, 0}), false, R::CORRUPT,
       "byte 22: button 3 out of range"},
      {"unknown event", header() + bytes({'F', 1, 5}), false, R::CORRUPT,
       "byte 21: unknown event kind 5"},
      {"held key out of range", header() + bytes({'F', 0, 1, 70}), false, R::CORRUPT,
       "byte 22: held index 70 out of range"},
      {"too many held changes", header() + bytes({'F', 0, 71}), false, R::CORRUPT,
       "byte 21: held change count 71 out of range"},
      // The writer puts held changes in rising order: one frame has one form.
      {"held key repeated", header() + bytes({'F', 0, 2, 5, 5}), false, R::CORRUPT,
       "byte 23: held changes out of order"},
      {"held keys falling", header() + bytes({'F', 0, 2, 5, 3}), false, R::CORRUPT,
       "byte 23: held changes out of order"},
      {"position out of range", header() + bytes({'F', 1, 3, 0x80, 0x80, 0x80, 0x80, 0x10, 0}),
       false, R::CORRUPT, "byte 22: position out of range"},
      // The writer puts every number in its shortest form.
      {"overlong idle run", header() + bytes({'I', 0x81, 0}), false, R::CORRUPT,
       "byte 20: overlong number"},
      {"overlong event count", header() + bytes({'F', 0x80, 0, 0}), false, R::CORRUPT,
       "byte 20: overlong number"},
      {"number over 64 bits", header() + "I" + std::string(10, '\xff') + bytes({1}), false,
       R::CORRUPT, "byte 20: number over 64 bits"},
      {"data after the end", header() + pressRecord(1) + hashRecord('E', 1) + "x", false,
       R::CORRUPT, "byte 34: data after the closing record"},
      {"cut between records", header() + pressRecord(1) + pressRecord(2), false, R::CUT_SHORT,
       "cut short at frame 2 (byte 29): the file ends before its closing record"},
      {"cut inside a record", header() + pressRecord(1) + bytes({'F', 1, 0}), false, R::CUT_SHORT,
       "cut short at frame 1 (byte 27): the file ends before its closing record"},
      {"cut inside the end", twenty_nine_frames + pressRecord(2) + hashRecord('H', 30).substr(0, 5),
       false, R::CUT_SHORT,
       "cut short at frame 30 (byte 36): the file ends before its closing record"},
  };
  for (const BadFile &c : cases) {
    SCOPED_TRACE(c.name);
    bwtest::ScratchFolder dir;
    writeBytes("r.bwr", c.contents);
    bw::ReplayReader reader;
    const int opened = reader.open("r.bwr");
    ASSERT_EQ(opened != 0, c.refused_at_open) << reader.getError();
    if (!c.refused_at_open) {
      // Starts as FRAME only to let the loop begin.
      bw::ReplayReader::Record record = bw::ReplayReader::FRAME;
      // The limit ends the test if the reader never reaches a final record; the files here stop
      // after some thirty frames at most.
      for (int i = 0; i < 1000 && (record == R::FRAME || record == R::HASH); i++) {
        record = reader.next();
      }
      EXPECT_EQ(record, c.outcome);
      EXPECT_EQ(reader.next(), c.outcome) << "the reader stays where it stopped";
    }
    // Checked for both ways of failing, as the message comes from getError whether open or next
    // refused the file.
    EXPECT_EQ(reader.getError(), "r.bwr: " + c.message);
  }
}

TEST(ReplayReader, AMissingFileAFolderAPipeOrAHugeFileIsRefusedAtOnce) {
  bwtest::ScratchFolder dir;
  std::filesystem::create_directory("folder.bwr");
  // Nobody writes into the pipe: opening it for reading as a file would wait forever.
  ASSERT_EQ(mkfifo("pipe.bwr", 0600), 0);
  {
    // The inner block closes the stream, so the header is written out before the file is resized.
    std::ofstream huge("huge.bwr", std::ios::binary);
    huge << header();
  }
  // One byte over the limit, reached by extending the file instead of writing 64 MiB. The header
  // is a valid one, so only the size can be the reason for the refusal.
  std::filesystem::resize_file("huge.bwr", bw::replay::MAX_FILE_SIZE + 1);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"none.bwr", "none.bwr: cannot open: No such file or directory"},
      {"folder.bwr", "folder.bwr: cannot open: not a regular file"},
      {"pipe.bwr", "pipe.bwr: cannot open: not a regular file"},
      {"huge.bwr", "huge.bwr: cannot open: larger than the 67108864 bytes a replay file may hold"},
  };
  for (const auto &[path, message] : cases) {
    SCOPED_TRACE(path);
    // A new reader for each path, so an error from the previous one cannot be taken for this
    // one's.
    bw::ReplayReader reader;
    EXPECT_EQ(reader.open(path), -1);
    EXPECT_EQ(reader.getError(), message);
  }
}
