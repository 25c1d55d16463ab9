/*
 * Turns a byte stream back into object state, value by value, in the order in which the caller
 * describes it. Numbers, flags, sprites and links go through a local or the label first and reach
 * the caller's variable only once they have been read and checked. The failure itself is kept by
 * the byte reader, which sprite and link ask before they use what they got.
 */
#include "ReadingArchive.h"

#include <algorithm>
#include <cstdint>

#include "ByteReader.h"
#include "ResourceManager.h"
#include "Sprite.h"

namespace bw {

ReadingArchive::ReadingArchive(ByteReader &new_reader, const ObjectsById &new_objects)
    : reader(new_reader), objects(new_objects) {}

void ReadingArchive::value(int &number) {
  int read = 0;
  if (reader.getCoordinate(read)) number = read;
}

void ReadingArchive::value(float &number) {
  float read = 0;
  if (reader.getBytes(&read, sizeof(read))) number = read;
}

void ReadingArchive::value(bool &flag) {
  uint8_t byte = 0;
  if (!reader.getByte(byte)) return;
  if (byte > 1) {
    reader.fail("a flag is neither 0 nor 1");
    return;
  }
  flag = byte == 1;
}

void ReadingArchive::value(std::string &text) {
  int64_t size = 0;
  if (!reader.getBounded(size, MAX_TEXT, "text length")) return;
  // The claimed length has to pass the reader's check before the string is resized to it, so a
  // false length costs no memory.
  if (!reader.fits(static_cast<size_t>(size))) return;
  text.resize(static_cast<size_t>(size));
  reader.getBytes(&text[0], text.size());
}

void ReadingArchive::bytes(void *data, size_t size) { reader.getBytes(data, size); }

void ReadingArchive::sprite(Sprite *&sprite) {
  value(label);
  // After a failure label may still hold the previous sprite's text, which must not be looked up.
  if (reader.hasFailed()) return;
  // Most objects show the sprite they showed when saved: no search.
  if (sprite != nullptr && sprite->getLabel() == label) return;
  if (label.empty()) {
    sprite = nullptr;
    return;
  }
  Sprite *found = ResourceManager::getInstance().getSprite(label);
  if (found == nullptr) {
    reader.fail("no sprite is labelled '" + label + "'");
    return;
  }
  sprite = found;
}

void ReadingArchive::link(Object *&object) {
  bool present = false;
  value(present);
  int id = 0;
  if (present) value(id);
  if (reader.hasFailed()) return;
  if (!present) {
    object = nullptr;
    return;
  }
  // The search needs objects sorted by id: with ids 3, 7 and 9, a wanted 8 lands on 9, and the
  // comparison below refuses it.
  const auto found = std::lower_bound(
      objects.begin(), objects.end(), id,
      [](const std::pair<int, Object *> &entry, int wanted) { return entry.first < wanted; });
  if (found == objects.end() || found->first != id) {
    reader.fail("a link names object " + std::to_string(id) + ", which is not in the snapshot");
    return;
  }
  object = found->second;
}

bool ReadingArchive::isRestoring() const { return true; }

bool ReadingArchive::isSnapshot() const { return true; }

void ReadingArchive::fail(const std::string &reason) { reader.fail(reason); }

}  // namespace bw
