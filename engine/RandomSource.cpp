/*
 * Draws numbers from glibc's reentrant generator, whose state lives in one shared object, so each
 * draw moves the sequence on for every caller.
 */
#include "RandomSource.h"

#include "StateArchive.h"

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
  // initstate_r looks at the old state pointer in data, so the structure has to be zeroed first.
  initstate_r(new_seed, state, STATE_SIZE, &data);
}

void RandomSource::describeState(StateArchive &archive) {
  archive.bytes(state, STATE_SIZE);
  int front = static_cast<int>(data.fptr - data.state);
  int rear = static_cast<int>(data.rptr - data.state);
  archive.value(front);
  archive.value(rear);
  if (!archive.isRestoring()) return;
  // With 128 bytes of state the generator has 31 words, so offsets 0 to 30 pass and 31 is refused.
  const int degree = static_cast<int>(data.end_ptr - data.state);
  if (front < 0 || front >= degree || rear < 0 || rear >= degree) {
    archive.fail("the random source's offsets are out of its state");
    return;
  }
  data.fptr = data.state + front;
  data.rptr = data.state + rear;
}

}  // namespace bw
