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
  /// Names the sound.
  void setLabel(std::string label);
  /// The sound's name.
  std::string getLabel() const;
  /// Plays the sound from the start, over and over when loop is true.
  void play(bool loop = false);
  /// Stops the sound.
  void stop();
  /// Stops the sound where it is.
  void pause();
  /// The sound as the audio library holds it.
  sf::Sound getSound() const;

 private:
  sf::Sound sound;
  sf::SoundBuffer sound_buffer;
  std::string label;
};

}  // namespace bw

#endif
