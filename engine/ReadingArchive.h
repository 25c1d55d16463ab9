#ifndef BW_READING_ARCHIVE_H
#define BW_READING_ARCHIVE_H

#include <string>
#include <utility>
#include <vector>

#include "StateArchive.h"

namespace bw {

class ByteReader;

/// Restores described state from bytes that WritingArchive saved, reading them as hostile:
/// every length and value is bounded, and the first refusal stops the walk (the reader keeps
/// its reason); values after it are left as they were.
class ReadingArchive : public StateArchive {
 public:
  /// The objects that links may name, by id, sorted by id.
  using ObjectsById = std::vector<std::pair<int, Object *>>;

  /// Texts longer than this are refused.
  static constexpr size_t MAX_TEXT = 4096;

  /// Reads from reader and links to objects; both outlive the archive.
  ReadingArchive(ByteReader &reader, const ObjectsById &objects);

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
  ByteReader &reader;
  const ObjectsById &objects;
  /// The label being read, kept so that reading a sprite allocates nothing.
  std::string label;
};

}  // namespace bw

#endif
