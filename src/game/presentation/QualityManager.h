#pragma once

#include "engine/PerWorld.h"

namespace wr {

// Quality levels and the speed, nitro and death screen effects. Not built yet: the effect calls only
// keep whether the death effect is on.
class QualityManager {
public:
    // Speed effect by normalised speed (1 at top speed, above 1 with nitro).
    static void updateSpeedEffect(float /*speedNormalized*/) {}
    static void updateNitroEffect(bool /*active*/) {}
    // The picture desaturated and the music muffled: on at a crash and while paused.
    static void updateDeathEffect(bool active) { deathEffect = active; }
    static bool IsDeathEffectOn() { return deathEffect.Get(); }

private:
    static inline PerWorld<bool> deathEffect{false};
};

} // namespace wr
