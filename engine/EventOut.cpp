#include "EventOut.h"

namespace bw {

EventOut::EventOut() { setType(OUT_EVENT); }

}  // namespace bw
