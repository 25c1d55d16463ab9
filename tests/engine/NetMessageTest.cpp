/*
 * Checks how network messages are turned into bytes by bw::encodeMessage and read back by
 * bw::decodeMessage. Small builders make a message with just the fields of its type set, and
 * tables of named cases feed them to the tests. Valid messages go out and back and are compared
 * field by field, while a second table pins the exact bytes. The remaining tests cover the size of
 * input frames, what the encoder declines by returning no bytes, and the reason the decoder gives
 * for each refused input. Cases share no state, except that the round trip deliberately decodes
 * into one message object.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "NetMessage.h"
#include "ReplayTestHelpers.h"

namespace {

using bw::InputEvent;
using bw::InputFrame;
using bw::NetMessage;
using Bytes = std::vector<uint8_t>;
using bwtest::frameOf;

// Takes ints so that numbers, hex values and character literals can stand in one list; each is cut
// to its low eight bits.
Bytes bytes(std::initializer_list<int> values) {
  Bytes result;
  for (int value : values) result.push_back(static_cast<uint8_t>(value));
  return result;
}

// The left side is taken by value and extended, so chains such as header + number + filler build
// up without changing the named pieces they start from.
Bytes operator+(Bytes first, const Bytes &second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// The parentheses choose the vector constructor of count and value; braces would ask for a list of
// two elements.
Bytes repeated(size_t count, int value) { return Bytes(count, static_cast<uint8_t>(value)); }

// Fields of other message types keep their defaults, and expectSame compares those too, so a
// decoder must leave them at their defaults as well.
NetMessage hello(int protocol_version, const std::string &game_version, uint64_t data_hash) {
  NetMessage message;
  message.type = NetMessage::HELLO;
  message.protocol_version = protocol_version;
  message.game_version = game_version;
  message.data_hash = data_hash;
  return message;
}

NetMessage start(int input_delay) {
  NetMessage message;
  message.type = NetMessage::START;
  message.input_delay = input_delay;
  return message;
}

// The frames are numbered upward from first_frame without gaps. The numbers are 64-bit here so
// that a test can ask for values past int32, which the encoder must decline.
NetMessage inputs(int64_t ack, int64_t first_frame, const std::vector<InputFrame> &frames) {
  NetMessage message;
  message.type = NetMessage::INPUTS;
  message.ack = ack;
  message.first_frame = first_frame;
  message.inputs = frames;
  return message;
}

NetMessage hash(int64_t frame, uint64_t value) {
  NetMessage message;
  message.type = NetMessage::HASH;
  message.frame = frame;
  message.hash = value;
  return message;
}

NetMessage proof(uint8_t fill) {
  NetMessage message;
  message.type = NetMessage::PROOF;
  message.proof.fill(fill);
  return message;
}

// Serves the types without fields, and also takes a value cast from outside the enum to make a
// message of unknown type.
NetMessage only(NetMessage::Type type) {
  NetMessage message;
  message.type = type;
  return message;
}

// A key event has no position on the wire, so the default Position here is what the decoder has to
// put back for a round trip to compare equal.
InputEvent press(int key) { return {InputEvent::KEY_PRESS, key, bw::Position()}; }
InputEvent release(int key) { return {InputEvent::KEY_RELEASE, key, bw::Position()}; }
InputEvent click(int button, int x, int y) {
  return {InputEvent::MOUSE_CLICK, button, bw::Position(x, y)};
}
// A move is sent without its button, so the decoder must fill in UNDEFINED_MOUSE_BUTTON itself.
InputEvent move(int x, int y) {
  return {InputEvent::MOUSE_MOVE, bw::UNDEFINED_MOUSE_BUTTON, bw::Position(x, y)};
}
InputEvent closeRequest() {
  return {InputEvent::WINDOW_CLOSE, bw::UNDEFINED_MOUSE_BUTTON, bw::Position()};
}

// Held keys and held buttons share one set of indices. A key is its own index, while a button has
// to be mapped by heldIndexOfButton before it goes into a held list.
const int LEFT_HELD = bw::heldIndexOfButton(bw::MOUSE_LEFT);
const int MIDDLE_HELD = bw::heldIndexOfButton(bw::MOUSE_MIDDLE);

// Compares the fields of all types whatever the message's type, so a value left from an earlier
// decode shows up even where the current type does not use it.
void expectSame(const NetMessage &actual, const NetMessage &expected) {
  EXPECT_EQ(actual.type, expected.type);
  EXPECT_EQ(actual.protocol_version, expected.protocol_version);
  EXPECT_EQ(actual.game_version, expected.game_version);
  EXPECT_EQ(actual.data_hash, expected.data_hash);
  EXPECT_EQ(actual.input_delay, expected.input_delay);
  EXPECT_EQ(actual.ack, expected.ack);
  EXPECT_EQ(actual.first_frame, expected.first_frame);
  // Compared apart from the contents so that a wrong count is reported as two numbers; the
  // EXPECT_TRUE below can only say that the frames differ.
  EXPECT_EQ(actual.inputs.size(), expected.inputs.size());
  EXPECT_TRUE(actual.inputs == expected.inputs);
  EXPECT_EQ(actual.frame, expected.frame);
  EXPECT_EQ(actual.hash, expected.hash);
  EXPECT_EQ(actual.proof, expected.proof);
}

// An empty vector may give a null pointer here, with size 0; the "empty" case relies on that being
// reported as truncated.
bool decode(const Bytes &data, NetMessage &message, std::string &error) {
  return bw::decodeMessage(data.data(), data.size(), message, error);
}

/// Frames that stand still: no events, nothing held.
std::vector<InputFrame> idleFrames(size_t count) { return std::vector<InputFrame>(count); }

// Also used for the messages the encoder must decline, where nothing is read back.
struct RoundTrip {
  const char *name;
  NetMessage message;
};

struct Layout {
  const char *name;
  NetMessage message;
  Bytes expected;
};

// The reason is compared as a whole string, so rewording a decoder error means changing the table
// too.
struct Malformed {
  const char *name;
  Bytes data;
  std::string reason;
};

}  // namespace

TEST(NetMessage, EveryMessageReadsBackAsItWasWritten) {
  const std::vector<InputFrame> changing = {
      // Every kind of event, undefined keys and buttons, positions at the int32 limits.
      frameOf(
          {press(bw::Input::A), press(bw::Input::NUM0), press(bw::Input::UNDEFINED_KEY),
           release(bw::Input::W), release(bw::Input::UNDEFINED_KEY), click(bw::MOUSE_LEFT, -5, 7),
           click(bw::MOUSE_MIDDLE, 0, 0), click(bw::UNDEFINED_MOUSE_BUTTON, INT32_MIN, INT32_MAX),
           move(-1, -2048), move(INT32_MAX, INT32_MIN), closeRequest()},
          {bw::Input::A, bw::Input::NUM0, MIDDLE_HELD}),
      // Held keys and buttons change with no events.
      frameOf({}, {bw::Input::A, bw::Input::D, LEFT_HELD}),
      // The same held set again, then everything let go.
      frameOf({move(3, 4)}, {bw::Input::A, bw::Input::D, LEFT_HELD}),
      frameOf({}),
  };
  InputFrame crowded;
  // Key codes run from 0 to 66, so the remainder keeps each press valid however many events a
  // frame may hold; code 67 would make the encoder decline the message.
  for (int i = 0; i < InputFrame::MAX_EVENTS; i++) crowded.addEvent(press(i % 67));
  // The case up to the last frame has four frames from INT32_MAX - 4, so first frame plus count
  // comes to exactly INT32_MAX, the highest sum accepted. Two frames from INT32_MAX - 1 would pass
  // it by one and are declined in a later test.
  const std::vector<RoundTrip> cases = {
      {"hello", hello(bw::net::PROTOCOL_VERSION, "1.0.0-beta+2", 0xfedcba9876543210)},
      {"hello, empty version", hello(0, "", 0)},
      {"hello, longest version", hello(INT32_MAX, " ~" + std::string(30, 'v'), UINT64_MAX)},
      {"start, least delay", start(bw::net::MIN_INPUT_DELAY)},
      {"start, most delay", start(bw::net::MAX_INPUT_DELAY)},
      {"one idle frame", inputs(0, 0, idleFrames(1))},
      {"changing frames", inputs(1234, 99999, changing)},
      {"up to the last frame", inputs(INT32_MAX, INT32_MAX - 4, changing)},
      {"most frames", inputs(7, 300, idleFrames(bw::net::MAX_INPUTS))},
      {"most events", inputs(0, 1, {crowded})},
      {"hash", hash(30, 0x0123456789abcdef)},
      {"hash, last frame", hash(INT32_MAX, UINT64_MAX)},
      {"leave", only(NetMessage::LEAVE)},
      {"busy", only(NetMessage::BUSY)},
      {"proof", proof(0xa5)},
  };
  // One message object takes every decode, so nothing of an earlier message may be left.
  NetMessage decoded;
  for (const RoundTrip &test : cases) {
    SCOPED_TRACE(test.name);
    const Bytes encoded = bw::encodeMessage(test.message);
    // No bytes is how the encoder declines a message, so this separates a refusal from a decoding
    // error.
    ASSERT_FALSE(encoded.empty());
    EXPECT_LE(encoded.size(), bw::net::MAX_MESSAGE_SIZE);
    std::string error;
    ASSERT_TRUE(decode(encoded, decoded, error)) << error;
    EXPECT_EQ(error, "");
    expectSame(decoded, test.message);
  }
}

// A round trip alone would still pass if encoder and decoder changed in the same way; fixed bytes
// catch a change that would break play with a peer using the old layout.
TEST(NetMessage, BytesFollowTheWireLayout) {
  // Counts and frame numbers go in groups of seven bits, lowest first, with the high bit set while
  // more follow: 300 is 0xac 0x02, or 44 + 2 * 128. Hashes take eight bytes, lowest first.
  // Coordinates are folded so that small negatives stay short: -1 becomes 1, 2 becomes 4, -3
  // becomes 5, and 64 becomes 128, sent as 0x80 0x01. Held entries are changes from the frame
  // before, so index 3 appears once when key 3 goes down and again when it is let go.
  const std::vector<Layout> cases = {
      {"hello", hello(1, "1.0", 0x0807060504030201),
       bytes({1, 1, 3, '1', '.', '0', 1, 2, 3, 4, 5, 6, 7, 8})},
      {"start", start(15), bytes({2, 15})},
      // Frame one presses key 3 and holds it; frame two moves the pointer to (-1, 64) and
      // lets key 3 go; frame three clicks an undefined button at (2, -3), then the window is
      // asked to close.
      {"inputs",
       inputs(200, 5,
              {frameOf({press(3)}, {3}), frameOf({move(-1, 64)}),
               frameOf({click(-1, 2, -3), closeRequest()})}),
       bytes(
           {3, 0xc8, 0x01, 5, 3, 1, 0, 3, 1, 3, 1, 3, 1, 0x80, 0x01, 1, 3, 2, 2, 255, 4, 5, 4, 0})},
      {"hash", hash(300, 1), bytes({4, 0xac, 0x02, 1, 0, 0, 0, 0, 0, 0, 0})},
      {"leave", only(NetMessage::LEAVE), bytes({5})},
      {"busy", only(NetMessage::BUSY), bytes({6})},
      {"proof", proof(3), bytes({7}) + repeated(32, 3)},
  };
  for (const Layout &test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(bw::encodeMessage(test.message), test.expected);
  }
}

TEST(NetMessage, AnIdleFrameCostsTwoBytesAndAHeldKeyOnlyWhenItChanges) {
  // Type, ack 1000 and first frame 1000 in two bytes each, the count.
  const size_t header = 6;
  // The count must stay below 128 to fit the single byte the header allows for it.
  const size_t count = bw::net::MAX_INPUTS;
  // An idle frame is two zero counts, one for events and one for held changes.
  EXPECT_EQ(bw::encodeMessage(inputs(1000, 1000, idleFrames(count))).size(), header + 2 * count);

  // The first frame is compared with nothing held, so it names the key in one extra byte. The
  // later frames hold the same key and report no change.
  const std::vector<InputFrame> walking(count, frameOf({}, {bw::Input::D}));
  EXPECT_EQ(bw::encodeMessage(inputs(1000, 1000, walking)).size(), header + 2 * count + 1);
}

// Too many frames is no error for the encoder: it sends a leading run and drops the rest, so a
// caller cannot assume that all its frames went out.
TEST(NetMessage, AnInputsMessageCarriesTheFirstFramesThatFit) {
  struct Case {
    const char *name;
    std::vector<InputFrame> frames;
    size_t carried;
    size_t size;
  };
  // Ten pointer moves of five bytes each make a 52-byte frame: after the 4-byte header,
  // 23 frames fill a message exactly.
  std::vector<InputFrame> busy(40);
  // 1000 folds to 2000 and -1000 to 1999, two bytes each, plus one for the kind. With its two
  // counts a frame is 52 bytes, and 4 + 23 * 52 = 1200; a 24th frame would make 1248.
  for (InputFrame &busy_frame : busy) {
    for (int i = 0; i < 10; i++) busy_frame.addEvent(move(1000, -1000));
  }
  // The first case stops at the byte limit and the second at the frame limit, well before the
  // bytes run out.
  const std::vector<Case> cases = {
      {"too many bytes", busy, 23, bw::net::MAX_MESSAGE_SIZE},
      {"too many frames", idleFrames(200), bw::net::MAX_INPUTS, 4 + 2 * bw::net::MAX_INPUTS},
  };
  for (const Case &test : cases) {
    SCOPED_TRACE(test.name);
    const Bytes encoded = bw::encodeMessage(inputs(0, 0, test.frames));
    EXPECT_EQ(encoded.size(), test.size);
    NetMessage decoded;
    std::string error;
    ASSERT_TRUE(decode(encoded, decoded, error)) << error;
    // The frames kept must be the earliest ones, in order, since their numbers follow from
    // first_frame alone.
    const std::vector<InputFrame> first(
        test.frames.begin(), test.frames.begin() + static_cast<std::ptrdiff_t>(test.carried));
    EXPECT_EQ(decoded.inputs.size(), test.carried);
    EXPECT_TRUE(decoded.inputs == first);
  }
}

TEST(NetMessage, MessagesThePeerWouldRefuseAreNotEncoded) {
  // Each of these moves takes 11 bytes, one for the kind and five for each coordinate, so 110 of
  // them already pass the 1200 bytes of a message. Not even the first frame fits, and the result
  // is no message rather than one with zero frames.
  InputFrame huge;
  for (int i = 0; i < InputFrame::MAX_EVENTS; i++) huge.addEvent(move(INT32_MAX, INT32_MIN));
  // Many cases sit one step outside a limit, such as 33 characters where 32 are allowed, so a
  // check that is off by one shows here or in the round trip.
  const std::vector<RoundTrip> cases = {
      {"unknown type", only(static_cast<NetMessage::Type>(9))},
      {"negative protocol version", hello(-1, "1.0", 0)},
      {"game version too long", hello(1, std::string(33, 'v'), 0)},
      {"game version not printable", hello(1, "1.0\n", 0)},
      {"input delay too small", start(bw::net::MIN_INPUT_DELAY - 1)},
      {"input delay too large", start(bw::net::MAX_INPUT_DELAY + 1)},
      {"no frames", inputs(0, 0, {})},
      {"a frame too large to send", inputs(0, 0, {huge})},
      {"negative ack", inputs(-1, 0, idleFrames(1))},
      {"ack past int32", inputs(int64_t{INT32_MAX} + 1, 0, idleFrames(1))},
      {"frames past int32", inputs(0, INT32_MAX - 1, idleFrames(2))},
      {"key out of range", inputs(0, 0, {frameOf({press(67)})})},
      {"button out of range", inputs(0, 0, {frameOf({click(3, 0, 0)})})},
      {"negative hash frame", hash(-1, 0)},
  };
  for (const RoundTrip &test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_TRUE(bw::encodeMessage(test.message).empty());
  }
}

TEST(NetMessage, MalformedMessagesAreRefusedWithTheReason) {
  // Valid filler for the hash, so that the fault named by the case is the one the decoder meets.
  const Bytes hash_bytes = repeated(8, 0);
  // ack 0, first frame 0, one frame; the frame follows.
  const Bytes one_frame = bytes({3, 0, 0, 1});
  // 2^31, one past the largest frame.
  const Bytes past_int32 = bytes({0x80, 0x80, 0x80, 0x80, 0x08});
  // A number must use its shortest form, so 0x80 0x00 for zero is refused. Nine bytes carry 63
  // bits, which leaves one bit for the tenth: 0x02 there is over 64 bits. In the position cases,
  // 2^32 unfolds to 2^31 and 2^32 + 1 to -2^31 - 1, each one step outside int32. Held indices must
  // rise strictly, so 5, 5 fails like 5, 3. Counts of 257 events or 71 held changes are refused
  // although no entries follow, so the range check comes before the reading.
  const std::vector<Malformed> cases = {
      {"empty", {}, "truncated"},
      {"too large", bytes({5}) + repeated(bw::net::MAX_MESSAGE_SIZE, 0), "too large"},
      {"type 0", bytes({0}), "unknown message type 0"},
      {"type 9", bytes({9}), "unknown message type 9"},
      {"leave with more", bytes({5, 0}), "trailing bytes"},
      {"busy with more", bytes({6, 6}), "trailing bytes"},
      {"proof cut", bytes({7}) + repeated(31, 1), "truncated"},
      {"proof with more", bytes({7}) + repeated(33, 1), "trailing bytes"},
      {"hello cut in the version", bytes({1, 1, 5, '1', '.'}), "truncated"},
      {"hello cut in the hash", bytes({1, 1, 0}) + repeated(7, 0), "truncated"},
      {"hello with more", bytes({1, 1, 0}) + hash_bytes + bytes({0}), "trailing bytes"},
      {"protocol version past int32", bytes({1}) + past_int32 + bytes({0}) + hash_bytes,
       "protocol version 2147483648 out of range"},
      {"game version too long", bytes({1, 1, 33}) + repeated(33, 'v') + hash_bytes,
       "game version of 33 characters"},
      {"game version with a control", bytes({1, 1, 2, 'a', 7}) + hash_bytes,
       "game version not printable"},
      {"game version past ascii", bytes({1, 1, 1, 0x80}) + hash_bytes,
       "game version not printable"},
      {"start cut", bytes({2}), "truncated"},
      {"input delay 0", bytes({2, 0}), "input delay 0 out of range"},
      {"input delay 16", bytes({2, 16}), "input delay 16 out of range"},
      {"zero said longer", bytes({4, 0x80, 0x00}) + hash_bytes, "overlong number"},
      {"eleven-byte number", bytes({4}) + repeated(9, 0xff) + bytes({0x81, 0x01}) + hash_bytes,
       "overlong number"},
      {"number over 64 bits", bytes({4}) + repeated(9, 0xff) + bytes({0x02}) + hash_bytes,
       "number over 64 bits"},
      {"number cut", bytes({4, 0x80}), "truncated"},
      {"hash frame past int32", bytes({4}) + past_int32 + hash_bytes,
       "frame 2147483648 out of range"},
      {"hash cut", bytes({4, 1}) + repeated(7, 0), "truncated"},
      {"ack past int32", bytes({3}) + past_int32 + bytes({0, 1, 0, 0}),
       "ack 2147483648 out of range"},
      {"first frame past int32", bytes({3, 0}) + past_int32 + bytes({1, 0, 0}),
       "first frame 2147483648 out of range"},
      {"no frames", bytes({3, 0, 0, 0}), "input count 0 out of range"},
      {"too many frames", bytes({3, 0, 0, 97}) + repeated(size_t{2} * 97, 0),
       "input count 97 out of range"},
      {"frames past int32", bytes({3, 0, 0xfe, 0xff, 0xff, 0xff, 0x07, 2, 0, 0, 0, 0}),
       "last frame out of range"},
      {"frame missing", bytes({3, 0, 0, 2, 0, 0}), "truncated"},
      {"frame cut", one_frame + bytes({0}), "truncated"},
      {"inputs with more", one_frame + bytes({0, 0, 0}), "trailing bytes"},
      {"too many events", one_frame + bytes({0x81, 0x02}), "event count 257 out of range"},
      {"event cut", one_frame + bytes({2, 0, 5}), "truncated"},
      {"unknown event", one_frame + bytes({1, 5, 0, 0}), "unknown event kind 5"},
      {"close request with a code", one_frame + bytes({1, 4, 0, 0}), "trailing bytes"},
      {"key 67", one_frame + bytes({1, 0, 67, 0}), "key 67 out of range"},
      {"key 80", one_frame + bytes({1, 1, 80, 0}), "key 80 out of range"},
      {"button 3", one_frame + bytes({1, 2, 3, 0, 0, 0}), "button 3 out of range"},
      {"position past int32", one_frame + bytes({1, 3, 0x80, 0x80, 0x80, 0x80, 0x10, 0, 0}),
       "position out of range"},
      {"position before int32", one_frame + bytes({1, 2, 0, 0, 0x81, 0x80, 0x80, 0x80, 0x10, 0}),
       "position out of range"},
      {"too many held changes", one_frame + bytes({0, 71}), "held change count 71 out of range"},
      {"held index 70", one_frame + bytes({0, 1, 70}), "held index 70 out of range"},
      {"held index repeated", one_frame + bytes({0, 2, 5, 5}), "held changes out of order"},
      {"held indices falling", one_frame + bytes({0, 2, 5, 3}), "held changes out of order"},
  };
  for (const Malformed &test : cases) {
    SCOPED_TRACE(test.name);
    // A message left from an earlier decode is wiped, not mixed with the refused one.
    NetMessage message = inputs(5, 6, {frameOf({press(1)}, {1})});
    // Starts with other text so that a decoder which fails without setting a reason cannot pass.
    std::string error = "stale";
    EXPECT_FALSE(decode(test.data, message, error));
    EXPECT_EQ(error, test.reason);
    // Holds for late failures too: a message refused for trailing bytes, after its fields were
    // read, must still come back with default values.
    expectSame(message, NetMessage());
  }
}
