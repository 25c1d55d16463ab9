/*
 * Appends each described value to the writer in call order, with no names or type marks between
 * them, so the reader must ask for the same values in the same order. The arguments are non-const
 * references because restoring shares the interface; here they are only read.
 */
#include "WritingArchive.h"

#include <cstdint>

#include "ByteWriter.h"
#include "Object.h"
#include "Sprite.h"

namespace bw {

WritingArchive::WritingArchive(ByteWriter &new_writer) : writer(new_writer) {}

void WritingArchive::value(int &number) { writer.putSigned(number); }

// Snapshots stay on the machine that saves them: a float's own bytes are exact and short.
void WritingArchive::value(float &number) { writer.putBytes(&number, sizeof(number)); }

void WritingArchive::value(bool &flag) { writer.putByte(flag ? 1 : 0); }

void WritingArchive::value(std::string &text) { putText(text); }

void WritingArchive::bytes(void *data, size_t size) { writer.putBytes(data, size); }

void WritingArchive::sprite(Sprite *&sprite) {
  static const std::string none;
  putText(sprite != nullptr ? sprite->getLabel() : none);
}

// Null takes the single byte 0; an object with id 12 takes the byte 1 and then 12, so no id has to
// be reserved for null.
void WritingArchive::link(Object *&object) {
  writer.putByte(object != nullptr ? 1 : 0);
  if (object != nullptr) writer.putSigned(object->getId());
}

bool WritingArchive::isRestoring() const { return false; }

bool WritingArchive::isSnapshot() const { return true; }

void WritingArchive::fail(const std::string &) {}

void WritingArchive::putText(const std::string &text) {
  // The length goes first, so the text needs no terminator and may hold any byte.
  writer.putNumber(text.size());
  writer.putBytes(text.data(), text.size());
}

}  // namespace bw
