/*
 * Passes each described value on to the caller's hash, reading through the references and never
 * writing to them.
 */
#include "HashingArchive.h"

#include <cstdint>

#include "Sprite.h"
#include "StateHash.h"

namespace bw {

HashingArchive::HashingArchive(StateHash &new_hash) : hash(new_hash) {}

void HashingArchive::value(int &number) { hash.add(static_cast<int64_t>(number)); }

void HashingArchive::value(float &number) { hash.add(number); }

void HashingArchive::value(bool &flag) { hash.add(static_cast<int64_t>(flag)); }

void HashingArchive::value(std::string &text) { hash.add(text); }

void HashingArchive::bytes(void *data, size_t size) { hash.addBytes(data, size); }

// A null sprite adds empty text, the same as a sprite whose label is empty.
void HashingArchive::sprite(Sprite *&sprite) {
  static const std::string none;
  hash.add(sprite != nullptr ? sprite->getLabel() : none);
}

// An object's address can differ between two runs in the same state, so it stays out.
void HashingArchive::link(Object *&) {}

bool HashingArchive::isRestoring() const { return false; }

bool HashingArchive::isSnapshot() const { return false; }

void HashingArchive::fail(const std::string &) {}

}  // namespace bw
