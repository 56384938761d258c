#pragma once

#include "engine/Object.h"
#include "engine/Routine.h"

namespace wr {

// The initialization scene's start-up: loads the game scene in the background while it waits for
// sign-in, loads the profile and waits for it and for the object pools, makes sure the profile has a
// mission pack, then switches to the game scene once its load is ready (plus ActivationDelaySeconds).
// Sign-in and the profile share one budget of game time; the pools have none.
class InitializationScene : public Component {
public:
    // Seconds that sign-in and the profile's load may hold the start together; usually 5.
    static constexpr double SignInAndProfileBudget = 5.0;

    void Start() override;

private:
    static Routine initialize();
};

} // namespace wr
