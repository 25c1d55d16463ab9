#ifndef BW_HASHING_ARCHIVE_H
#define BW_HASHING_ARCHIVE_H

#include "StateArchive.h"

namespace bw {

class StateHash;

/// Feeds described state into a state hash: whole numbers and flags as 64-bit numbers,
/// floats by their bits, texts with their length, sprites by label; links add nothing.
class HashingArchive : public StateArchive {
 public:
  /// Adds to hash, which outlives the archive.
  explicit HashingArchive(StateHash &hash);

  void value(int &number) override;
  void value(float &number) override;
  void value(bool &flag) override;
  void value(std::string &text) override;
  void bytes(void *data, size_t size) override;
  void sprite(Sprite *&sprite) override;
  void link(Object *&object) override;
  bool isRestoring() const override;
  bool isSnapshot() const override;
  void fail(const std::string &reason) override;
  using StateArchive::value;

 private:
  StateHash &hash;
};

}  // namespace bw

#endif
