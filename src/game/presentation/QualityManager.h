#pragma once

namespace wr {

// Quality levels and the speed, nitro and death screen effects. Not built yet: the effect calls do
// nothing.
class QualityManager {
public:
    // Speed effect by normalised speed (1 at top speed, above 1 with nitro).
    static void updateSpeedEffect(float /*speedNormalized*/) {}
    static void updateNitroEffect(bool /*active*/) {}
    static void updateDeathEffect(bool /*active*/) {}
};

} // namespace wr
