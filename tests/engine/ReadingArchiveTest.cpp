/*
 * Saves values through a WritingArchive and reads them back through a ReadingArchive, then feeds
 * the reader bytes that it must refuse. A Walk takes the StateArchive base, so one function can
 * both write and read: saved runs it to get bytes, and refusal runs it over bytes to get the
 * reader's error. Object links travel as ids, which the reading archive looks up in the map given
 * to refusal.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ByteReader.h"
#include "ByteWriter.h"
#include "Color.h"
#include "Object.h"
#include "ReadingArchive.h"
#include "Sprite.h"
#include "TestObjects.h"
#include "ViewObject.h"
#include "WritingArchive.h"

namespace {

using Walk = std::function<void(bw::StateArchive &)>;

/// The bytes a walk over a writing archive saves.
std::vector<uint8_t> saved(const Walk &walk) {
  bw::ByteWriter writer;
  bw::WritingArchive archive(writer);
  walk(archive);
  return writer.takeBytes();
}

/// What a reading archive refuses in the bytes along the walk; empty when it reads them all.
std::string refusal(const std::vector<uint8_t> &bytes,
                    const bw::ReadingArchive::ObjectsById &objects, const Walk &walk) {
  bw::ByteReader reader(bytes.data(), bytes.size());
  bw::ReadingArchive archive(reader, objects);
  walk(archive);
  // Leftover bytes count as a refusal, since a walk that reads less than was saved would otherwise
  // pass. Failure is tested first because a reader that stopped early may have bytes left too.
  if (!reader.hasFailed() && !reader.atEnd()) return "bytes left";
  return reader.hasFailed() ? reader.getError() : "";
}

}  // namespace

TEST(ReadingArchive, ReadsBackWhatTheWritingArchiveSaved) {
  bwtest::ScopedLog log;
  bwtest::WorldScope scope;
  bw::Object *partner = new bw::Object;
  int number = -123456;
  float fraction = 0.375f;
  bool flag = true;
  std::string text = "doubloons";
  bw::Object *link = partner;
  bw::Object *no_link = nullptr;
  bw::Color colour = bw::MAGENTA;
  // Captures by reference, so the same walk saves the variables on its first run and overwrites
  // them on its second.
  const Walk walk = [&](bw::StateArchive &archive) {
    archive.value(number);
    archive.value(fraction);
    archive.value(flag);
    archive.value(text);
    archive.link(link);
    archive.link(no_link);
    archive.enumeration(colour, bw::WHITE);
  };
  const std::vector<uint8_t> bytes = saved(walk);
  // Each variable now gets a value other than the saved one, so a read that leaves it untouched
  // shows up. For the same reason no_link points at partner, which the saved null has to replace.
  number = 0;
  fraction = 0;
  flag = false;
  text = "other";
  link = nullptr;
  no_link = partner;
  colour = bw::BLACK;
  EXPECT_EQ(refusal(bytes, {{partner->getId(), partner}}, walk), "");
  EXPECT_EQ(number, -123456);
  EXPECT_EQ(fraction, 0.375f);
  EXPECT_TRUE(flag);
  EXPECT_EQ(text, "doubloons");
  EXPECT_EQ(link, partner);
  EXPECT_EQ(no_link, nullptr);
  EXPECT_EQ(colour, bw::MAGENTA);
}

TEST(ReadingArchive, RefusesHostileBytesWithTheReason) {
  bwtest::ScopedLog log;
  bwtest::WorldScope scope;
  // Listed in objects, but a bare Object: when a walk asks for a ViewObject under this id, the
  // lookup succeeds and the class must still be refused.
  bw::Object *plain = new bw::Object;
  const bw::ReadingArchive::ObjectsById objects = {{plain->getId(), plain}};
  bool flag = false;
  int number = 0;
  bw::Color colour = bw::BLACK;
  std::string text;
  bw::Object *link = nullptr;
  bw::ViewObject *item = nullptr;
  bw::Sprite *sprite = nullptr;
  std::string ghost = "ghost";
  // Writes bytes by hand where a walk over valid values could not produce them, such as 1 << 40 in
  // the place of an int.
  const auto bytes = [](const std::function<void(bw::ByteWriter &)> &write) {
    bw::ByteWriter writer;
    write(writer);
    return writer.takeBytes();
  };
  const struct {
    const char *what;
    // Holds one fault per row. For example, {5, 'a', 'b'} announces a text of five characters and
    // supplies two, which the reader reports as truncated.
    std::vector<uint8_t> bytes;
    Walk walk;
    std::string reason;
  } cases[] = {
      {"a flag of 2",
       {2},
       [&](bw::StateArchive &a) { a.value(flag); },
       "a flag is neither 0 nor 1"},
      {"a colour beyond the last",
       {16},
       [&](bw::StateArchive &a) { a.enumeration(colour, bw::WHITE); },
       "a choice out of its range"},
      {"a number beyond an int", bytes([](bw::ByteWriter &w) { w.putSigned(int64_t{1} << 40); }),
       [&](bw::StateArchive &a) { a.value(number); }, "position out of range"},
      {"a text over the limit", bytes([](bw::ByteWriter &w) { w.putNumber(5000); }),
       [&](bw::StateArchive &a) { a.value(text); }, "text length 5000 out of range"},
      {"a text cut short", {5, 'a', 'b'}, [&](bw::StateArchive &a) { a.value(text); }, "truncated"},
      {"a link to an object not saved", bytes([](bw::ByteWriter &w) {
         // A link is written here as a byte of 1 and then the object's id; objects holds only the
         // id of plain, so 99999 finds nothing.
         w.putByte(1);
         w.putSigned(99999);
       }),
       [&](bw::StateArchive &a) { a.link(link); },
       "a link names object 99999, which is not in the snapshot"},
      {"a link to an object of another class", saved([&](bw::StateArchive &a) { a.link(plain); }),
       [&](bw::StateArchive &a) { a.object(item); }, "a link names an object of another class"},
      {"a sprite not loaded", saved([&](bw::StateArchive &a) { a.value(ghost); }),
       [&](bw::StateArchive &a) { a.sprite(sprite); }, "no sprite is labelled 'ghost'"},
  };
  for (const auto &each : cases) {
    SCOPED_TRACE(each.what);
    EXPECT_EQ(refusal(each.bytes, objects, each.walk), each.reason);
  }
  EXPECT_EQ(item, nullptr) << "a refused link is not taken";
}
