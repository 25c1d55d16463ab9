/*
 * Counts sound starts by frame and label, comparing the current play of a frame with the most on
 * any play so far.
 */
#include "SoundLedger.h"

#include <algorithm>

namespace bw {

void SoundLedger::beginFrame(int64_t new_frame) {
  frame = new_frame;
  for (Entry &entry : entries) {
    if (entry.frame == frame) entry.started = 0;
  }
}

bool SoundLedger::mayStart(const std::string &label) {
  const auto found = std::find_if(entries.begin(), entries.end(), [&](const Entry &entry) {
    return entry.frame == frame && entry.label == label;
  });
  if (found == entries.end()) {
    entries.push_back({frame, label, 1, 1});
    return true;
  }
  found->started++;
  // If the first play started a label twice, a replay's first two starts are silent and a third is
  // heard, raising heard to 3.
  if (found->started <= found->heard) return false;
  found->heard = found->started;
  return true;
}

void SoundLedger::forgetBefore(int64_t first_kept) {
  entries.erase(
      std::remove_if(entries.begin(), entries.end(),
                     [first_kept](const Entry &entry) { return entry.frame < first_kept; }),
      entries.end());
}

}  // namespace bw
