/*
 * Wraps one SFML music stream with a label and logs each load and any failure to open; loadMusic
 * has to succeed before play has something to stream.
 */
#include "Music.h"

#include <utility>

#include "LogManager.h"
#include "ResourceManager.h"

namespace bw {

Music::Music() : music(), label() {}

Music::Music(const Music &) : music(), label() {}

Music &Music::operator=(const Music &) { return *this; }

Music::~Music() {}

// NOLINTNEXTLINE(performance-unnecessary-value-param): the interface takes strings by value.
int Music::loadMusic(std::string path) {
  LogManager &log_manager = LogManager::getInstance();
  log_manager.writeLog("Loading music file %s", path.c_str());
  if (!music.openFromFile(path)) {
    log_manager.writeLog("Failed to load %s", path.c_str());
    return -1;
  }
  return 0;
}

void Music::setLabel(std::string new_label) { label = std::move(new_label); }

std::string Music::getLabel() const { return label; }

void Music::play(bool loop) {
  music.setLoop(loop);
  // Read at each play, so a volume changed in the resource manager while the piece sounds is not
  // picked up here until the next play.
  music.setVolume(static_cast<float>(ResourceManager::getInstance().getMusicVolume()));
  music.play();
}

void Music::stop() { music.stop(); }

void Music::pause() { music.pause(); }

sf::Music *Music::getMusic() { return &music; }

}  // namespace bw
