#ifndef BW_TEST_TONE_FILE_H
#define BW_TEST_TONE_FILE_H

#include <SFML/Audio.hpp>
#include <cmath>
#include <string>
#include <vector>

namespace bwtest {

/// Writes a tenth of a second of a quiet sine tone; the extension (".wav", ".ogg") picks
/// the format. Returns false when the file could not be written.
inline bool writeTone(const std::string &path) {
  const unsigned rate = 22050;
  std::vector<sf::Int16> samples(rate / 10);
  for (std::size_t i = 0; i < samples.size(); i++)
    samples[i] = static_cast<sf::Int16>(
        3000 * std::sin(2 * 3.14159265 * 440 * static_cast<double>(i) / rate));
  sf::SoundBuffer buffer;
  return buffer.loadFromSamples(samples.data(), samples.size(), 1, rate) && buffer.saveToFile(path);
}

}  // namespace bwtest

#endif
