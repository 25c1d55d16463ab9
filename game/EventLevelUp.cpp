/*
 * Adds nothing to Event but the type that receivers compare.
 */
#include "EventLevelUp.h"

EventLevelUp::EventLevelUp() { setType(LEVEL_UP_EVENT); }
