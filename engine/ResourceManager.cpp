#include "ResourceManager.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "LogManager.h"
#include "Music.h"
#include "Sound.h"
#include "Sprite.h"

// The sprite file loader. Every failure logs its reason and returns null / -1.

namespace {

// Frame counts up to this are taken on trust; a larger count must be matched by at
// least as many lines left in the file, so a forged header cannot size a huge frame array.
const int FRAME_COUNT_TRUSTED = 1024;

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

// Lines from the current position to the end, the last one counted even without a
// line feed. The read position is restored.
long countLinesLeft(std::ifstream &file) {
  if (!file.good()) {
    return 0;
  }
  std::streampos start = file.tellg();
  long lines = 0;
  bool partial = false;
  char ch;
  while (file.get(ch)) {
    partial = (ch != '\n');
    if (!partial) {
      lines++;
    }
  }
  if (partial) {
    lines++;
  }
  file.clear();
  file.seekg(start);
  return lines;
}

}  // namespace

// Reads one line without its line feed and drops every carriage return, so files
// with CR LF line ends read like files with LF only.
static std::string getALine(std::ifstream &file, std::string &line) {
  std::getline(file, line);
  line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
  return line;
}

// One header line's number, read after the tag and one separator; -1 when the line is
// missing or lacks the tag.
static int getIntFromFile(std::ifstream &file, std::string tag) {
  static std::string line;
  bw::LogManager &log_manager = bw::LogManager::getInstance();
  if (!file.good()) {
    log_manager.writeLog("Unable to read %s from sprite file", tag.c_str());
    return -1;
  }
  getALine(file, line);
  if (line.find(tag) == std::string::npos) {
    log_manager.writeLog("Sprite file doesn't have a %s", tag.c_str());
    return -1;
  }
  // A line that ends at its tag has no value: it reads as a number without digits.
  std::size_t start = tag.size() + 1;
  if (start > line.size()) {
    return 0;
  }
  return readNumber(line.c_str() + start);
}

// One header line's text after the tag and one separator, verbatim; empty when the
// line is missing or lacks the tag.
static std::string getStringFromFile(std::ifstream &file, std::string tag) {
  static std::string line;
  bw::LogManager &log_manager = bw::LogManager::getInstance();
  if (!file.good()) {
    log_manager.writeLog("Unable to read %s from sprite file", tag.c_str());
    return "";
  }
  getALine(file, line);
  if (line.find(tag) == std::string::npos) {
    log_manager.writeLog("Sprite file doesn't have a %s", tag.c_str());
    return "";
  }
  std::size_t start = tag.size() + 1;
  if (start > line.size()) {
    return "";
  }
  return line.substr(start);
}

static bw::Color stringToColor(std::string name) {
  if (name == "black") return bw::BLACK;
  if (name == "red") return bw::RED;
  if (name == "green") return bw::GREEN;
  if (name == "yellow") return bw::YELLOW;
  if (name == "blue") return bw::BLUE;
  if (name == "magenta") return bw::MAGENTA;
  if (name == "cyan") return bw::CYAN;
  return bw::WHITE;
}

// A new sprite read from the file, owned by the caller; null on any failure.
static bw::Sprite *loadSpriteFile(std::string path) {
  bw::LogManager &log_manager = bw::LogManager::getInstance();
  std::ifstream file(path);
  log_manager.writeLog("Reading in %s sprite file.", path.c_str());
  if (!file.is_open()) {
    return nullptr;
  }

  int frame_count = getIntFromFile(file, bw::FRAMES_TOKEN);
  int width = getIntFromFile(file, bw::WIDTH_TOKEN);
  int height = getIntFromFile(file, bw::HEIGHT_TOKEN);
  std::string color_name = getStringFromFile(file, bw::COLOR_TOKEN);
  bw::Color color = stringToColor(color_name);

  // -1 marks a missing header; a count below it cannot size the frame array.
  bool headers_bad = frame_count < 0 || width == -1 || height == -1 || color_name.empty();
  if (!headers_bad && frame_count > FRAME_COUNT_TRUSTED) {
    headers_bad = frame_count > countLinesLeft(file);
  }
  if (headers_bad) {
    log_manager.writeLog("Failed to load sprite because of messed up headers.");
    return nullptr;
  }

  // Held until the whole file has been read: every failure below deletes it, and the
  // stream closes the file, on the way out.
  auto sprite = std::make_unique<bw::Sprite>(frame_count);
  sprite->setWidth(width);
  sprite->setHeight(height);
  sprite->setColor(color);

  std::string line;
  for (int i = 0; i < frame_count; i++) {
    std::string frame_string;
    for (int j = 0; j < height; j++) {
      if (!file.good()) {
        log_manager.writeLog("Reached end of sprite file %s when reading in frame %d, line %d",
                             path.c_str(), i, j);
        return nullptr;
      }
      frame_string += getALine(file, line);
    }
    sprite->addFrame(bw::Frame(width, height, frame_string));
    if (!file.good()) {
      log_manager.writeLog("Reached end of sprite file %s after frame %d", path.c_str(), i);
      return nullptr;
    }
    getALine(file, line);
    if (line != bw::END_FRAME_TOKEN) {
      log_manager.writeLog(
          "Failure to load sprite! Didn't have '%s' line at frame end. Instead had: '%s'",
          bw::END_FRAME_TOKEN.c_str(), line.c_str());
      return nullptr;
    }
  }

  if (!file.good()) {
    log_manager.writeLog("Failure to load file! No end of sprite token!");
    return nullptr;
  }
  getALine(file, line);
  if (line != bw::END_SPRITE_TOKEN) {
    log_manager.writeLog("Failure to load sprite! Didn't have '%s'", bw::END_SPRITE_TOKEN.c_str());
    return nullptr;
  }
  return sprite.release();
}

namespace bw {

ResourceManager &ResourceManager::getInstance() {
  static ResourceManager resource_manager;
  return resource_manager;
}

ResourceManager::ResourceManager()
    : sprites(), sprite_count(0), sounds(), sound_count(0), music_pieces(), music_count(0) {
  setType("ResourceManager");
}

ResourceManager::~ResourceManager() {
  if (isStarted()) {
    shutDown();
  }
}

int ResourceManager::startUp() {
  LogManager &log_manager = LogManager::getInstance();
  log_manager.writeLog("Resource manager starting up!");
  sprite_count = 0;
  sound_count = 0;
  music_count = 0;
  if (!log_manager.isStarted()) {
    std::printf("Starting up Resource manager without log manager!\n");
  }
  return Manager::startUp();
}

void ResourceManager::shutDown() {
  LogManager::getInstance().writeLog("Resource manager shutting down!");
  // The tables are emptied as well, so no slot points at a deleted resource.
  for (int i = 0; i < sprite_count; i++) {
    delete sprites[i];
    sprites[i] = nullptr;
  }
  sprite_count = 0;
  for (int i = 0; i < sound_count; i++) {
    delete sounds[i];
    sounds[i] = nullptr;
  }
  sound_count = 0;
  for (int i = 0; i < music_count; i++) {
    delete music_pieces[i];
    music_pieces[i] = nullptr;
  }
  music_count = 0;
  Manager::shutDown();
}

int ResourceManager::loadSprite(std::string path, std::string label) {
  LogManager &log_manager = LogManager::getInstance();
  if (sprite_count >= MAX_SPRITES) {
    log_manager.writeLog("ResourceManager is full of sprites (%d)!", MAX_SPRITES);
    return -1;
  }
  if (getSprite(label) != nullptr) {
    log_manager.writeLog(
        "Tried to load a sprite with the same label (%s) as an already loaded sprite!",
        label.c_str());
    return -1;
  }
  Sprite *sprite = loadSpriteFile(dataPath(path));
  if (sprite == nullptr) {
    log_manager.writeLog("ResourceManager unable to load sprite!");
    return -1;
  }
  sprite->setLabel(label);
  sprites[sprite_count] = sprite;
  sprite_count++;
  return 0;
}

int ResourceManager::unloadSprite(std::string label) {
  for (int i = 0; i < sprite_count; i++) {
    if (sprites[i]->getLabel() != label) {
      continue;
    }
    LogManager::getInstance().writeLog("Deleting sprite %s", label.c_str());
    delete sprites[i];
    for (int j = i; j < sprite_count - 1; j++) {
      sprites[j] = sprites[j + 1];
    }
    sprite_count--;
    sprites[sprite_count] = nullptr;
    return 0;
  }
  return -1;
}

Sprite *ResourceManager::getSprite(std::string label) const {
  for (int i = 0; i < sprite_count; i++) {
    if (sprites[i]->getLabel() == label) {
      return sprites[i];
    }
  }
  return nullptr;
}

int ResourceManager::loadSound(std::string path, std::string label) {
  LogManager &log_manager = LogManager::getInstance();
  if (sound_count >= MAX_SOUNDS) {
    log_manager.writeLog("Trying to load one too many sounds.");
    return -1;
  }
  if (getSound(label) != nullptr) {
    log_manager.writeLog(
        "Tried to load a sound with the same label (%s) as an already loaded sound!",
        label.c_str());
    return -1;
  }
  Sound *sound = new Sound();
  if (sound->loadSound(dataPath(path)) != 0) {
    delete sound;
    log_manager.writeLog("Failed to load sound!");
    return -1;
  }
  sound->setLabel(label);
  sounds[sound_count] = sound;
  sound_count++;
  return 0;
}

int ResourceManager::unloadSound(std::string label) {
  for (int i = 0; i < sound_count; i++) {
    if (sounds[i]->getLabel() != label) {
      continue;
    }
    delete sounds[i];
    for (int j = i; j < sound_count - 1; j++) {
      sounds[j] = sounds[j + 1];
    }
    sound_count--;
    sounds[sound_count] = nullptr;
    return 0;
  }
  return -1;
}

Sound *ResourceManager::getSound(std::string label) {
  for (int i = 0; i < sound_count; i++) {
    if (sounds[i]->getLabel() == label) {
      return sounds[i];
    }
  }
  return nullptr;
}

int ResourceManager::loadMusic(std::string path, std::string label) {
  LogManager &log_manager = LogManager::getInstance();
  if (music_count >= MAX_MUSIC) {
    log_manager.writeLog("Trying to load one too many pieces of music.");
    return -1;
  }
  if (getMusic(label) != nullptr) {
    log_manager.writeLog(
        "Tried to load a music file with the same label (%s) as an already loaded music!",
        label.c_str());
    return -1;
  }
  Music *music = new Music();
  if (music->loadMusic(dataPath(path)) != 0) {
    delete music;
    log_manager.writeLog("Failed to load music!");
    return -1;
  }
  music->setLabel(label);
  music_pieces[music_count] = music;
  music_count++;
  return 0;
}

int ResourceManager::unloadMusic(std::string label) {
  for (int i = 0; i < music_count; i++) {
    if (music_pieces[i]->getLabel() != label) {
      continue;
    }
    delete music_pieces[i];
    for (int j = i; j < music_count - 1; j++) {
      music_pieces[j] = music_pieces[j + 1];
    }
    music_count--;
    music_pieces[music_count] = nullptr;
    return 0;
  }
  return -1;
}

Music *ResourceManager::getMusic(std::string label) {
  for (int i = 0; i < music_count; i++) {
    if (music_pieces[i]->getLabel() == label) {
      return music_pieces[i];
    }
  }
  return nullptr;
}

void ResourceManager::setDataFolder(std::string folder) { data_folder = folder; }

std::string ResourceManager::getDataFolder() const { return data_folder; }

std::string ResourceManager::dataPath(std::string path) const {
  if (data_folder.empty() || path.empty() || path[0] == '/') {
    return path;
  }
  return data_folder + "/" + path;
}

}  // namespace bw
