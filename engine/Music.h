#ifndef BW_MUSIC_H
#define BW_MUSIC_H

#include <SFML/Audio.hpp>
#include <string>

namespace bw {

/// A labelled piece of music streamed from its file while it plays.
class Music {
 public:
  Music();
  /// A fresh stream with no file and no label: streams cannot be copied.
  Music(const Music &other);
  /// Changes nothing, for the same reason.
  Music &operator=(const Music &other);
  ~Music();

  /// Opens the file for streaming; -1 when it cannot be opened.
  int loadMusic(std::string path);
  /// Names the piece.
  void setLabel(std::string label);
  /// The piece's name.
  std::string getLabel() const;
  /// Plays the piece from where it is, over and over unless loop is false.
  void play(bool loop = true);
  /// Stops the piece and rewinds it.
  void stop();
  /// Stops the piece where it is.
  void pause();
  /// The piece as the audio library holds it.
  sf::Music *getMusic();

 private:
  sf::Music music;
  std::string label;
};

}  // namespace bw

#endif
