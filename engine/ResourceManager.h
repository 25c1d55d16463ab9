#ifndef BW_RESOURCE_MANAGER_H
#define BW_RESOURCE_MANAGER_H

#include <cstdint>
#include <string>

#include "LabelledStore.h"
#include "Manager.h"

namespace bw {

// Complete where the stores use them, in the manager's source.
class Music;
class Sound;
class SoundLedger;
class Sprite;

const int MAX_SPRITES = 1000;
const int MAX_SOUNDS = 128;
const int MAX_MUSIC = 128;

const std::string FRAMES_TOKEN = "frames";
const std::string WIDTH_TOKEN = "width";
const std::string HEIGHT_TOKEN = "height";
const std::string COLOR_TOKEN = "color";
const std::string END_FRAME_TOKEN = "end";
const std::string END_SPRITE_TOKEN = "eof";

/// The largest width and height a sprite file may give: far beyond any window, and small
/// enough that cell and box arithmetic on sprite sizes never leaves the int range.
const int MAX_SPRITE_SIZE = 4096;
/// The longest line a sprite file may hold, without its line feed: the widest row twice
/// over, which leaves room for carriage returns and rows longer than the width.
const int MAX_SPRITE_LINE = 2 * MAX_SPRITE_SIZE;

/// Loads sprites, sounds and music once under unique labels and hands them out by label.
/// Owns everything it stores.
class ResourceManager : public Manager {
 public:
  /// The one resource manager of the program.
  static ResourceManager &getInstance();
  ~ResourceManager() override;

  /// Starts the manager; a second start-up keeps what is loaded.
  int startUp() override;
  /// Deletes every stored resource.
  void shutDown() override;

  /// Reads a sprite file and stores it under label; -1 on any failure.
  int loadSprite(std::string path, std::string label);
  /// Deletes the sprite; -1 when there is none, or when an object still shows it (then it
  /// stays, with a log line).
  int unloadSprite(std::string label);
  /// The sprite stored under label; null for none.
  Sprite *getSprite(std::string label) const;

  /// Reads a sound file and stores it under label; -1 on any failure.
  int loadSound(std::string path, std::string label);
  /// Deletes the sound; -1 when there is none.
  int unloadSound(std::string label);
  /// The sound stored under label; null for none.
  Sound *getSound(std::string label);

  /// What decides whether a sound starting now is heard (a frame played again after a
  /// rollback starts its sounds once); null, the default, for every sound heard.
  void setSoundLedger(SoundLedger *ledger);
  /// The ledger sounds are asked through; null for none.
  SoundLedger *getSoundLedger() const;

  /// Opens a music file and stores it under label; -1 on any failure.
  int loadMusic(std::string path, std::string label);
  /// Deletes the piece; -1 when there is none.
  int unloadMusic(std::string label);
  /// The piece stored under label; null for none.
  Music *getMusic(std::string label);

  /// The volume of the music and of the sound effects, each 0 (none) to 100 (full, the
  /// default; other values are clamped), and whether both are muted. Music that plays takes
  /// the new volume at once, a sound from its next start.
  void setVolumes(int music, int effects, bool muted);
  /// The volume music plays at now, 0 to 100 (0 when muted).
  int getMusicVolume() const;
  /// The volume sound effects start at now, 0 to 100 (0 when muted).
  int getEffectsVolume() const;
  /// Pauses every piece of music that plays, or plays again those paused (a paused game).
  void setMusicPaused(bool paused);

  /// Silent (set before loading), sounds and music are read for the data hash but not
  /// given to the audio device: nothing plays, and getSound and getMusic find nothing.
  void setSilent(bool silent);
  /// Whether sounds and music are skipped.
  bool isSilent() const;
  /// A hash of every file asked for so far, in order, with its kind and label: two runs
  /// that loaded the same data have the same hash, wherever the data folder is.
  uint64_t getDataHash() const;

  /// The folder relative paths are read from; empty for the working directory.
  void setDataFolder(std::string folder);
  /// The folder relative paths are read from.
  std::string getDataFolder() const;
  /// `path` as it is read: inside the data folder when it is relative and one is set.
  std::string dataPath(std::string path) const;

 private:
  ResourceManager();

  LabelledStore<Sprite> sprites;
  LabelledStore<Sound> sounds;
  LabelledStore<Music> music_pieces;
  SoundLedger *sound_ledger;
  std::string data_folder;
  bool silent;
  uint64_t data_hash;
  int music_volume;
  int effects_volume;
  bool muted;

  /// Adds a file to the data hash; false when it cannot be read.
  bool noteData(const char *kind, const std::string &label, const std::string &full_path);
  /// A silent load: 0 for a readable file, else -1 with its log line.
  static int skipAudio(const std::string &full_path, bool readable);
};

}  // namespace bw

#endif
