#include "Sound.h"

#include <utility>

#include "LogManager.h"
#include "ResourceManager.h"
#include "SoundLedger.h"

namespace bw {

Sound::Sound() : sound(), sound_buffer(), label() {}

Sound::~Sound() {
  // Detach before the buffer goes: the voice must never outlive its samples.
  sound.stop();
  sound.resetBuffer();
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): the interface takes strings by value.
int Sound::loadSound(std::string path) {
  LogManager &log_manager = LogManager::getInstance();
  log_manager.writeLog("Loading sound %s", path.c_str());
  if (!sound_buffer.loadFromFile(path)) {
    log_manager.writeLog("Failed to load sound %s", path.c_str());
    return -1;
  }
  sound.setBuffer(sound_buffer);
  return 0;
}

void Sound::setLabel(std::string new_label) { label = std::move(new_label); }

std::string Sound::getLabel() const { return label; }

void Sound::play(bool loop) {
  // A frame played again after a rollback starts its sounds once.
  SoundLedger *ledger = ResourceManager::getInstance().getSoundLedger();
  if (ledger != nullptr && !ledger->mayStart(label)) return;
  sound.setLoop(loop);
  sound.setVolume(static_cast<float>(ResourceManager::getInstance().getEffectsVolume()));
  sound.play();
}

void Sound::stop() { sound.stop(); }

void Sound::pause() { sound.pause(); }

sf::Sound Sound::getSound() const { return sound; }

}  // namespace bw
