// libFuzzer target: feeds arbitrary bytes to the settings file reader, as a damaged or hostile
// settings.toml could hold them. Nothing may crash, leak or read out of bounds, and what the
// reader gives must keep its promises: values in range, no key twice or kept for the game,
// the usual keys when any key was faulty, and a formatted file that reads back the same.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "SettingsFile.h"

namespace {

// A broken promise of the reader: reported as a crash, with the input that caused it.
void check(bool holds, const char *what) {
  if (!holds) {
    std::fprintf(stderr, "settings_fuzzer: %s\n", what);
    std::abort();
  }
}

void checkKeys(const Settings &settings) {
  for (int p = 0; p < 2; p++) {
    for (int a = 0; a < PirateKeys::COUNT; a++) {
      const bw::Input::Key key = settings.keys[p].at(a);
      check(!bw::Input::keyName(key).empty(), "a key that is no key");
      check(!Settings::isReserved(key), "a key kept for the game");
      int holder = 0;
      int action = 0;
      check(settings.holderOf(key, holder, action) && holder == p && action == a,
            "a key used twice");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > SettingsFile::MAX_SIZE) return 0;
  const std::string text(reinterpret_cast<const char *>(data), size);
  Settings settings;
  std::vector<SettingsProblem> problems;
  SettingsFile::parse(text, "settings.toml", settings, problems);
  check(settings.music >= 0 && settings.music <= 100, "music volume out of range");
  check(settings.effects >= 0 && settings.effects <= 100, "effects volume out of range");
  checkKeys(settings);
  for (const SettingsProblem &problem : problems) {
    check(problem.line >= 0 && !problem.reason.empty(), "a fault without line or reason");
  }

  Settings again;
  std::vector<SettingsProblem> none;
  SettingsFile::parse(SettingsFile::format(settings), "settings.toml", again, none);
  check(none.empty(), "the formatted settings do not read back");
  check(again == settings, "the formatted settings read back otherwise");
  return 0;
}
