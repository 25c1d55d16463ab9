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
  void setLabel(std::string label);
  std::string getLabel() const;
  void play(bool loop = true);
  void stop();
  void pause();
  sf::Music *getMusic();

 private:
  sf::Music music;
  std::string label;
};

}  // namespace bw

#endif
