#include "RandomSource.h"

#include <cstdint>

#include "StateHash.h"

namespace bw {

RandomSource::RandomSource() : state(), data() { seed(1); }

RandomSource &RandomSource::getInstance() {
  static RandomSource random_source;
  return random_source;
}

int RandomSource::next() {
  int32_t value = 0;
  random_r(&data, &value);
  return value;
}

void RandomSource::seed(unsigned int new_seed) {
  // glibc's generator of the same state size as rand()'s, seeded alike, draws its sequence.
  data = random_data();
  initstate_r(new_seed, state, STATE_SIZE, &data);
}

void RandomSource::addToHash(StateHash &hash) const {
  hash.addBytes(state, STATE_SIZE);
  hash.add(static_cast<int64_t>(data.fptr - data.state));
  hash.add(static_cast<int64_t>(data.rptr - data.state));
}

}  // namespace bw
