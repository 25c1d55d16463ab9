#ifndef BW_RANDOM_SOURCE_H
#define BW_RANDOM_SOURCE_H

#include <cstdlib>

namespace bw {

class StateArchive;

/// The game's own sequence of random numbers. Nothing else draws from it (unlike rand(),
/// which any library may call), so a game replays the same way from the same input.
class RandomSource {
 public:
  /// The one random source of the program.
  static RandomSource &getInstance();

  RandomSource(const RandomSource &) = delete;
  RandomSource &operator=(const RandomSource &) = delete;

  /// The next number, from 0 to RAND_MAX.
  int next();
  /// Starts the sequence again; seed 1 gives the sequence an unseeded rand() draws.
  void seed(unsigned int seed);
  /// Describes where the sequence stands: the generator's state and the offsets of its two
  /// pointers into it (the pointers themselves differ from run to run).
  void describeState(StateArchive &archive);

 private:
  RandomSource();

  static const int STATE_SIZE = 128;
  char state[STATE_SIZE];
  random_data data;
};

}  // namespace bw

#endif
