/*
 * Keeps the z of the farthest segment and rebuilds the ring whenever the game state becomes Menu.
 * A reset rewinds the fill counter and the position before it runs Initialize and Recreate on the
 * segments in slot order, since PlaceFirst builds on the stored position.
 */
#include "game/track/TubeLevelGenerator.h"

#include "engine/Log.h"
#include "game/state/GameManager.h"
#include "game/track/TubeController.h"
#include "game/track/TubeData.h"
#include "game/track/TubesData.h"

namespace wr {

void TubeLevelGenerator::Awake() {
    Instance = Self<TubeLevelGenerator>();
    stateToken = GameManager::OnChangeGameState.Subscribe([this](GameState s) { onUpdateGameState(s); });
}

void TubeLevelGenerator::onUpdateGameState(GameState state) {
    if (state != GameState::Menu)
        return;
    TubesCounter = 0;
    // One step before the origin, because PlaceFirst adds before it places: the first call lands
    // at z 0, the second at 200, the third at 400.
    lastTubePosition = -TubeStep;
    for (size_t i = 0; i < tubes.size(); ++i) {
        TubeController* tube = tubes[i].Get();
        if (!tube) {
            Log::Error("Tube ring: segment " + std::to_string(i) + " is missing");
            continue;
        }
        tube->Initialize(static_cast<int>(i));
        tube->Recreate();
    }
}

const TubeData& TubeLevelGenerator::LayoutForFill(int fill) {
    // Static because a reference to it is returned and has to outlive the call.
    static const TubeData runUp;
    return fill == 0 ? runUp : TubesData::generateTubeByIndex(fill);
}

void TubeLevelGenerator::PlaceFirst(int tubeIndex) {
    lastTubePosition += TubeStep;
    TubeController* tube = tubeIndex >= 0 && static_cast<size_t>(tubeIndex) < tubes.size()
                               ? tubes[size_t(tubeIndex)].Get()
                               : nullptr;
    if (!tube) {
        Log::Error("Tube ring: no segment in slot " + std::to_string(tubeIndex));
        return;
    }
    tube->GetTransform().SetPosition({0.0f, 0.0f, lastTubePosition});
}

} // namespace wr
