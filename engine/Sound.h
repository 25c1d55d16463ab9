#ifndef BW_SOUND_H
#define BW_SOUND_H

#include <SFML/Audio.hpp>
#include <string>

namespace bw {

/// A labelled sound effect decoded into memory, played in a single voice.
class Sound {
 public:
  Sound();
  ~Sound();

  Sound(const Sound &) = delete;
  Sound &operator=(const Sound &) = delete;

  /// Decodes the file; -1 when it cannot be read.
  int loadSound(std::string path);
  void setLabel(std::string label);
  std::string getLabel() const;
  void play(bool loop = false);
  void stop();
  void pause();
  sf::Sound getSound() const;

 private:
  sf::Sound sound;
  sf::SoundBuffer sound_buffer;
  std::string label;
};

}  // namespace bw

#endif
