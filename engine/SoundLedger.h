#ifndef BW_SOUND_LEDGER_H
#define BW_SOUND_LEDGER_H

#include <cstdint>
#include <string>
#include <vector>

namespace bw {

/// The sounds each frame not yet final has started, so that a frame played again after a
/// rollback starts each of them once only, while one it starts only the second time (with
/// other input) is still heard. Sound::play asks it through the resource manager.
class SoundLedger {
 public:
  /// The frame about to be played, for the first time or again.
  void beginFrame(int64_t frame);
  /// Whether a sound starting now is heard: not when this frame already started it as often
  /// on an earlier play. Notes it.
  bool mayStart(const std::string &label);
  /// Forgets the frames before this one, which are never played again.
  void forgetBefore(int64_t frame);

 private:
  /// How often one frame started one sound: at most on any play so far, and on this one.
  struct Entry {
    int64_t frame;
    std::string label;
    int heard;
    int started;
  };

  std::vector<Entry> entries;
  int64_t frame = 0;
};

}  // namespace bw

#endif
