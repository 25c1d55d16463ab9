#include "ResourceManager.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "LogManager.h"
#include "Music.h"
#include "Sound.h"
#include "Sprite.h"
#include "StateHash.h"

// The sprite file loader. Every failure returns null / -1, and all but two log their reason:
// a file that cannot be opened (missing, unreadable) stops after the line that names it, and
// a line too long for any sprite is logged where it is read and leaves the stream bad, so that
// reading then stops with no further message.
//
// A header line holds its tag anywhere (blanks or other text before it are passed over),
// then one separator character, then the value: a number as atoi reads it (blanks, a sign,
// digits; no digits read 0), or a colour name taken verbatim to the line's end.

namespace {

// A line quoted in the log is cut to this many characters, followed by "...".
const std::size_t MAX_QUOTED_LENGTH = 60;

// atoi's reading (skip blanks, optional sign, digits, 0 without digits), but clamped
// to the int range instead of overflowing.
int readNumber(const char *text) {
  long value = std::strtol(text, nullptr, 10);
  if (value > INT_MAX) {
    return INT_MAX;
  }
  if (value < INT_MIN) {
    return INT_MIN;
  }
  return static_cast<int>(value);
}

// The line as the log quotes it: whole when short, else its start and "...".
std::string shortened(const std::string &line) {
  if (line.size() <= MAX_QUOTED_LENGTH) {
    return line;
  }
  return line.substr(0, MAX_QUOTED_LENGTH) + "...";
}

// A width or height that the engine's int cell and box arithmetic can hold.
bool isSizeValid(int size) { return size >= 0 && size <= bw::MAX_SPRITE_SIZE; }

// One line without its line feed, with every carriage return dropped, so files with
// CR LF line ends read like files with LF only. Memory stays bounded: a line of more
// than MAX_SPRITE_LINE characters is logged and read as empty, and the stream marked bad.
std::string getALine(std::ifstream &file) {
  std::string line;
  std::size_t length = 0;
  char ch;
  while (file.get(ch) && ch != '\n') {
    if (++length > static_cast<std::size_t>(bw::MAX_SPRITE_LINE)) {
      bw::LogManager::getInstance().writeLog("Sprite file has a line longer than %d characters!",
                                             bw::MAX_SPRITE_LINE);
      file.setstate(std::ios::badbit);
      return std::string();
    }
    if (ch != '\r') {
      line += ch;
    }
  }
  return line;
}

// The value on the header line that should hold tag: the text after the tag and its
// separator, verbatim, empty when the line ends before it. None, with its message, when
// the stream has ended or the line lacks the tag.
std::optional<std::string> readHeaderValue(std::ifstream &file, const std::string &tag) {
  if (file.bad()) {
    return std::nullopt;
  }
  if (!file.good()) {
    bw::LogManager::getInstance().writeLog("Unable to read %s from sprite file", tag.c_str());
    return std::nullopt;
  }
  const std::string line = getALine(file);
  if (file.bad()) {
    return std::nullopt;
  }
  const std::size_t tag_at = line.find(tag);
  if (tag_at == std::string::npos) {
    bw::LogManager::getInstance().writeLog("Sprite file doesn't have a %s", tag.c_str());
    return std::nullopt;
  }
  const std::size_t value_at = tag_at + tag.size() + 1;
  if (value_at > line.size()) {
    return std::string();
  }
  return line.substr(value_at);
}

// One header line's number; -1 when the line is missing or lacks the tag.
int getIntFromFile(std::ifstream &file, const std::string &tag) {
  const std::optional<std::string> value = readHeaderValue(file, tag);
  return value ? readNumber(value->c_str()) : -1;
}

// One header line's text; empty when the line is missing or lacks the tag.
std::string getStringFromFile(std::ifstream &file, const std::string &tag) {
  return readHeaderValue(file, tag).value_or(std::string());
}

bw::Color stringToColor(const std::string &name) {
  if (name == "black") return bw::BLACK;
  if (name == "red") return bw::RED;
  if (name == "green") return bw::GREEN;
  if (name == "yellow") return bw::YELLOW;
  if (name == "blue") return bw::BLUE;
  if (name == "magenta") return bw::MAGENTA;
  if (name == "cyan") return bw::CYAN;
  return bw::WHITE;
}

// Reads the sprite from the open file; null on any failure. Memory grows only with the
// lines read, whatever the headers declare.
std::unique_ptr<bw::Sprite> readSpriteFile(std::ifstream &file, const std::string &path) {
  bw::LogManager &log_manager = bw::LogManager::getInstance();
  int frame_count = getIntFromFile(file, bw::FRAMES_TOKEN);
  int width = getIntFromFile(file, bw::WIDTH_TOKEN);
  int height = getIntFromFile(file, bw::HEIGHT_TOKEN);
  std::string color_name = getStringFromFile(file, bw::COLOR_TOKEN);
  bw::Color color = stringToColor(color_name);
  if (file.bad()) {
    return nullptr;
  }

  // -1 marks a missing header; a count below it cannot size the frame array.
  if (frame_count < 0 || !isSizeValid(width) || !isSizeValid(height) || color_name.empty()) {
    log_manager.writeLog("Failed to load sprite because of messed up headers.");
    return nullptr;
  }

  // Held until the whole file has been read: every failure below deletes it.
  auto sprite = std::make_unique<bw::Sprite>(frame_count);
  sprite->setWidth(width);
  sprite->setHeight(height);
  sprite->setColor(color);

  for (int i = 0; i < frame_count; i++) {
    std::string frame_string;
    for (int j = 0; j < height; j++) {
      if (!file.good()) {
        log_manager.writeLog("Reached end of sprite file %s when reading in frame %d, line %d",
                             path.c_str(), i, j);
        return nullptr;
      }
      frame_string += getALine(file);
      if (file.bad()) {
        return nullptr;
      }
    }
    sprite->addFrame(bw::Frame(width, height, frame_string));
    if (!file.good()) {
      log_manager.writeLog("Reached end of sprite file %s after frame %d", path.c_str(), i);
      return nullptr;
    }
    const std::string end_line = getALine(file);
    if (file.bad()) {
      return nullptr;
    }
    if (end_line != bw::END_FRAME_TOKEN) {
      log_manager.writeLog(
          "Failure to load sprite! Didn't have '%s' line at frame end. Instead had: '%s'",
          bw::END_FRAME_TOKEN.c_str(), shortened(end_line).c_str());
      return nullptr;
    }
  }

  if (!file.good()) {
    log_manager.writeLog("Failure to load file! No end of sprite token!");
    return nullptr;
  }
  if (getALine(file) != bw::END_SPRITE_TOKEN) {
    if (!file.bad()) {
      log_manager.writeLog("Failure to load sprite! Didn't have '%s'",
                           bw::END_SPRITE_TOKEN.c_str());
    }
    return nullptr;
  }
  return sprite;
}

// A new sprite read from the file; null on any failure. Only regular files are read: a FIFO
// or a device could block or never end.
std::unique_ptr<bw::Sprite> loadSpriteFile(const std::string &path) {
  bw::LogManager &log_manager = bw::LogManager::getInstance();
  // Logged first, so the log names the file even if anything below goes wrong.
  log_manager.writeLog("Reading in %s sprite file.", path.c_str());
  try {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
      log_manager.writeLog("Sprite file %s is not a regular file!", path.c_str());
      return nullptr;
    }
    // A file that cannot be opened (missing, unreadable) ends here with no further message.
    std::ifstream file(path);
    if (!file.is_open()) {
      return nullptr;
    }
    return readSpriteFile(file, path);
  } catch (const std::bad_alloc &) {
    log_manager.writeLog("Not enough memory to load sprite file %s!", path.c_str());
    return nullptr;
  }
}

// What a load logs when it fails, for one kind of resource.
struct LoadMessages {
  std::string full;    // the store is full
  const char *taken;   // a format for the label that is already taken
  const char *failed;  // after the reader's own messages
};

const LoadMessages SPRITE_MESSAGES = {
    "ResourceManager is full of sprites (" + std::to_string(bw::MAX_SPRITES) + ")!",
    "Tried to load a sprite with the same label (%s) as an already loaded sprite!",
    "ResourceManager unable to load sprite!"};
const LoadMessages SOUND_MESSAGES = {
    "Trying to load one too many sounds.",
    "Tried to load a sound with the same label (%s) as an already loaded sound!",
    "Failed to load sound!"};
const LoadMessages MUSIC_MESSAGES = {
    "Trying to load one too many pieces of music.",
    "Tried to load a music file with the same label (%s) as an already loaded music!",
    "Failed to load music!"};

// The steps of every load: a free slot, a free label, then read() for the resource. Each
// failure logs its message and returns -1, leaving the store as it was; the file is read
// only once both checks pass.
template <typename T, typename Read>
int loadInto(bw::LabelledStore<T> &store, std::string label, const LoadMessages &messages,
             Read read) {
  bw::LogManager &log_manager = bw::LogManager::getInstance();
  if (store.isFull()) {
    log_manager.writeLog("%s", messages.full.c_str());
    return -1;
  }
  if (store.get(label) != nullptr) {
    log_manager.writeLog(messages.taken, label.c_str());
    return -1;
  }
  std::unique_ptr<T> resource = read();
  if (resource == nullptr) {
    log_manager.writeLog("%s", messages.failed);
    return -1;
  }
  store.add(std::move(resource), std::move(label));
  return 0;
}

// A new sound or music object that its own loader has read from path; null when the loader
// fails.
template <typename T>
std::unique_ptr<T> readResource(int (T::*load)(std::string), const std::string &path) {
  auto resource = std::make_unique<T>();
  if (((*resource).*load)(path) != 0) {
    return nullptr;
  }
  return resource;
}

}  // namespace

namespace bw {

ResourceManager &ResourceManager::getInstance() {
  static ResourceManager resource_manager;
  return resource_manager;
}

ResourceManager::ResourceManager()
    : sprites(MAX_SPRITES),
      sounds(MAX_SOUNDS),
      music_pieces(MAX_MUSIC),
      sound_ledger(nullptr),
      silent(false),
      data_hash(0),
      music_volume(100),
      effects_volume(100),
      muted(false) {
  setType("ResourceManager");
}

ResourceManager::~ResourceManager() {
  if (isStarted()) {
    ResourceManager::shutDown();
  }
}

void ResourceManager::setSilent(bool new_silent) { silent = new_silent; }

bool ResourceManager::isSilent() const { return silent; }

uint64_t ResourceManager::getDataHash() const { return data_hash; }

bool ResourceManager::noteData(const char *kind, const std::string &label,
                               const std::string &full_path) {
  StateHash entry;
  entry.add(static_cast<int64_t>(data_hash));
  entry.add(std::string(kind));
  entry.add(label);
  const bool readable = entry.addFile(full_path);
  if (!readable) entry.add(std::string("unreadable"));
  data_hash = entry.digest();
  return readable;
}

int ResourceManager::skipAudio(const std::string &full_path, bool readable) {
  if (!readable) {
    LogManager::getInstance().writeLog("Failed to read %s", full_path.c_str());
    return -1;
  }
  return 0;
}

int ResourceManager::startUp() {
  LogManager &log_manager = LogManager::getInstance();
  log_manager.writeLog("Resource manager starting up!");
  // The stores are empty after construction and after shutDown; a second start-up keeps
  // what they hold rather than forgetting it.
  if (!log_manager.isStarted()) {
    std::printf("Starting up Resource manager without log manager!\n");
  }
  return Manager::startUp();
}

void ResourceManager::shutDown() {
  LogManager::getInstance().writeLog("Resource manager shutting down!");
  sprites.clear();
  sounds.clear();
  music_pieces.clear();
  data_hash = 0;
  Manager::shutDown();
}

// The interface takes labels by value, as everywhere; unload and get only read them.
// NOLINTBEGIN(performance-unnecessary-value-param)
int ResourceManager::loadSprite(std::string path, std::string label) {
  const std::string full_path = dataPath(path);
  noteData("sprite", label, full_path);
  return loadInto(sprites, std::move(label), SPRITE_MESSAGES,
                  [&] { return loadSpriteFile(full_path); });
}

int ResourceManager::unloadSprite(std::string label) {
  Sprite *sprite = sprites.get(label);
  if (sprite == nullptr) {
    return -1;
  }
  // An object still showing the sprite would draw freed memory: the sprite stays.
  if (sprite->getShownCount() > 0) {
    LogManager::getInstance().writeLog("Not deleting sprite %s: an object still shows it!",
                                       label.c_str());
    return -1;
  }
  LogManager::getInstance().writeLog("Deleting sprite %s", label.c_str());
  sprites.remove(label);
  return 0;
}

Sprite *ResourceManager::getSprite(std::string label) const { return sprites.get(label); }

int ResourceManager::loadSound(std::string path, std::string label) {
  const std::string full_path = dataPath(path);
  const bool readable = noteData("sound", label, full_path);
  if (silent) return skipAudio(full_path, readable);
  return loadInto(sounds, std::move(label), SOUND_MESSAGES,
                  [&] { return readResource(&Sound::loadSound, full_path); });
}

int ResourceManager::unloadSound(std::string label) { return sounds.remove(label) ? 0 : -1; }

Sound *ResourceManager::getSound(std::string label) { return sounds.get(label); }

int ResourceManager::loadMusic(std::string path, std::string label) {
  const std::string full_path = dataPath(path);
  const bool readable = noteData("music", label, full_path);
  if (silent) return skipAudio(full_path, readable);
  return loadInto(music_pieces, std::move(label), MUSIC_MESSAGES,
                  [&] { return readResource(&Music::loadMusic, full_path); });
}

int ResourceManager::unloadMusic(std::string label) { return music_pieces.remove(label) ? 0 : -1; }

Music *ResourceManager::getMusic(std::string label) { return music_pieces.get(label); }
// NOLINTEND(performance-unnecessary-value-param)

void ResourceManager::setSoundLedger(SoundLedger *ledger) { sound_ledger = ledger; }

SoundLedger *ResourceManager::getSoundLedger() const { return sound_ledger; }

void ResourceManager::setVolumes(int music, int effects, bool new_muted) {
  music_volume = std::clamp(music, 0, 100);
  effects_volume = std::clamp(effects, 0, 100);
  muted = new_muted;
  const float volume = static_cast<float>(getMusicVolume());
  music_pieces.forEach([volume](Music &piece) { piece.getMusic()->setVolume(volume); });
}

int ResourceManager::getMusicVolume() const { return muted ? 0 : music_volume; }

int ResourceManager::getEffectsVolume() const { return muted ? 0 : effects_volume; }

void ResourceManager::setMusicPaused(bool paused) {
  music_pieces.forEach([paused](Music &piece) {
    sf::Music &music = *piece.getMusic();
    if (paused && music.getStatus() == sf::SoundSource::Playing) music.pause();
    if (!paused && music.getStatus() == sf::SoundSource::Paused) music.play();
  });
}

void ResourceManager::setDataFolder(std::string folder) { data_folder = std::move(folder); }

std::string ResourceManager::getDataFolder() const { return data_folder; }

std::string ResourceManager::dataPath(std::string path) const {
  if (data_folder.empty() || path.empty() || path[0] == '/') {
    return path;
  }
  return data_folder + "/" + path;
}

}  // namespace bw
