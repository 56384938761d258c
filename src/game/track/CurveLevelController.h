#pragma once

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"
#include "game/flow/GameState.h"

namespace wr {

// The slow side-to-side bending of the view of the tube. Not built yet: it keeps its pivot target and
// its switch, and bends nothing.
class CurveLevelController : public Component {
public:
    static inline PerWorld<CurveLevelController*> Instance{nullptr};

    // Starts the bending (a few seconds into a run).
    static void Activate();
    // The object the world bends around: a point just ahead of the player's car.
    static void SetTarget(GameObject& target);

    void Awake() override;
    void OnDestroy() override;

private:
    void onUpdateGameState(GameState state);

    Ref<GameObject> target;
    EventToken stateToken;
};

} // namespace wr
