#pragma once

#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PerWorld.h"
#include "engine/Ref.h"
#include "game/flow/GameState.h"

namespace wr {

class TubeController;

// The endless tube: a fixed ring of segments standing one after another on the world z axis. On every
// Menu entry the ring is rebuilt from z = 0; during a run a segment the player's car has left is moved
// beyond the farthest one, rolled and refilled (TubeController::Recreate).
class TubeLevelGenerator : public Component {
public:
    // Segment fills since the last reset: the fill number handed to the layout chooser next.
    static inline PerWorld<int> TubesCounter{0};
    // Length of one segment along the axis, world units: the distance between consecutive origins.
    static constexpr float TubeStep = 200.0f;

    // The ring's segments, set in the scene; a segment's slot is its index.
    std::vector<Ref<TubeController>> tubes;

    // Moves the segment in slot `tubeIndex` to TubeStep beyond the farthest one: (0, 0, lastTubePosition
    // + TubeStep). Its rotation is left alone.
    void PlaceFirst(int tubeIndex);
    // World z of the origin of the segment placed last (the farthest one).
    float LastTubePosition() const { return lastTubePosition; }

    void Awake() override;

private:
    void onUpdateGameState(GameState state);

    float lastTubePosition = -TubeStep;
    EventToken stateToken;
};

} // namespace wr
