#ifndef BW_WRITING_ARCHIVE_H
#define BW_WRITING_ARCHIVE_H

#include "StateArchive.h"

namespace bw {

class ByteWriter;

/// Saves described state into bytes that ReadingArchive restores.
class WritingArchive : public StateArchive {
 public:
  /// Appends to writer, which outlives the archive.
  explicit WritingArchive(ByteWriter &writer);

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
  /// A text's length, then its bytes.
  void putText(const std::string &text);

  ByteWriter &writer;
};

}  // namespace bw

#endif
