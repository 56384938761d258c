#pragma once

#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"

namespace wr {

// The screen that ends a run. The screen itself (the count-up, play again, garage, doubling the coins)
// is not built yet: opening it takes the run's results from the HUD, moves the game to Finish and
// credits the run's coins.
class FinishUI : public Component {
public:
    static inline PerWorld<Ref<FinishUI>> Instance{};
    // The run's final score and the coins credited for it.
    static inline PerWorld<int> takenScore{0};
    static inline PerWorld<int> takenCoins{0};

    // Opens the finish screen; nothing while no finish screen exists in the scene.
    static void Show();

    void Awake() override;
};

} // namespace wr
