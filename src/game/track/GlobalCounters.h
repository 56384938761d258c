#pragma once

#include "engine/Object.h"
#include "engine/PerWorld.h"

namespace wr {

// Two shared clocks of physics time that keep rotating and blinking obstacles in phase. Placed once in
// the game scene; both advance by the step length in every physics step, in every game state, and are
// never reset (they stand still only while physics does, at time scale 0).
class GlobalCounters : public Component {
public:
    // Seconds of physics time since the program started; read by rotating obstacles.
    static inline PerWorld<float> RotationCounter{0.0f};
    // The same clock kept separately; read by blinking obstacle lights.
    static inline PerWorld<float> LightingTimer{0.0f};

    void FixedUpdate() override;
};

} // namespace wr
