/*
 * Accumulates fixed steps into two per-world clocks; a second component in one world would double
 * their rate.
 */
#include "game/track/GlobalCounters.h"

#include "engine/World.h"

namespace wr {

void GlobalCounters::FixedUpdate() {
    RotationCounter = RotationCounter + Time::FixedDeltaTime();
    LightingTimer = LightingTimer + Time::FixedDeltaTime();
}

} // namespace wr
