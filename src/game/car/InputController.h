#pragma once

#include "engine/Object.h"
#include "engine/PerWorld.h"

namespace wr {

// Turns the two steering controls of the in-run panel into the steering value the player's car reads
// every physics step: -1 left, +1 right, 0 straight (both held also give 0). The handlers set the value
// at once, so a press between two frames is seen by the next physics steps; every frame recomputes it
// from the held controls. During a run, a double tap anywhere spends a single-use shield.
class InputController : public Component {
public:
    static inline PerWorld<float> SteeringValue{0.0f};
    // The left / right control is held.
    static inline PerWorld<bool> Left{false};
    static inline PerWorld<bool> Right{false};

    // Bound to the press and release of the two steering controls.
    static void onPressLeft();
    static void onReleaseLeft();
    static void onPressRight();
    static void onReleaseRight();

    void Update() override;

private:
    // A double tap anywhere during a run: spends a single-use shield item, which protects the player's
    // car for 20 s.
    static void onDoubleTap();
};

} // namespace wr
