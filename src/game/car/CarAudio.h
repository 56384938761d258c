#pragma once

#include "engine/Object.h"

namespace wr {

// The car's engine, nitro and crash sounds. Not built yet: silent.
class CarAudio : public Component {
public:
    // Engine pitch and volume by normalised speed (1 at top speed, above 1 with nitro).
    void UpdateEngineSound(float /*speedNormalized*/) {}
    void SetActiveNitro(bool /*active*/) {}
    void PlayCrashSound() {}
};

} // namespace wr
